/*
 * Lets the factory build a post effect whose public members tell a test how often it was bound and
 * which values it last took. registerKind has to run before the factory meets the word TEST; after
 * that, make builds each object. The by-name setters store a value only for the one name they know
 * and answer false for others.
 */
#pragma once
// A post effect of the tests: "TYPE" "TEST" with "PRIORITY" taken as
// written, and one float, one vector and one matrix parameter under the
// mapping names "F", "V" and "M". It counts the manager's calls.

#include <string>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/renderers/PostEffect.h>
#include <render3d/renderers/PostEffectFactory.h>

namespace pipeline_test {

class TestPostEffect : public Zelvo::PostEffect {
 public:
  TestPostEffect(const Zelvo::XMLNode& node, Zelvo::PostEffectRenderer& renderer,
                 Zelvo::DeferredRenderer& deferred)
      : PostEffect(&node, &renderer, &deferred) {
    Zelvo::readAttribute(node, L"PRIORITY", priority);
    // The setters and getters compare these same names literally, so a name changed here has to
    // change there too.
    stringMappings = {{L"F", {kFloat, 0}}, {L"V", {kVector, 0}}, {L"M", {kMatrix, 0}}};
  }

  static Zelvo::PostEffect* make(const Zelvo::XMLNode* node, Zelvo::PostEffectRenderer* renderer,
                                 Zelvo::DeferredRenderer* deferred) {
    // The three pointers are dereferenced unchecked, so none of them may be null.
    return new TestPostEffect(*node, *renderer, *deferred);
  }
  static void registerKind() { Zelvo::registerPostEffectKind(L"TEST", &TestPostEffect::make); }

  void bindEffect() override { ++binds; }
  bool registerExtraPasses() override { return false; }
  bool unregisterExtraPasses() override { return false; }
  bool setFloatByName(const std::wstring& name, float value) override {
    if (name != L"F") {
      return false;
    }
    f = value;
    return true;
  }
  bool setVectorByName(const std::wstring& name, const D3DXVECTOR4& value) override {
    if (name != L"V") {
      return false;
    }
    v = value;
    return true;
  }
  bool setMatrixByName(const std::wstring& name, const D3DXMATRIX& value) override {
    if (name != L"M") {
      return false;
    }
    m = value;
    return true;
  }
  // The caller can't tell an unknown name from a stored zero.
  float getFloatByName(const std::wstring& name) override { return name == L"F" ? f : 0.0f; }
  D3DXVECTOR4 getVectorByName(const std::wstring& name) override {
    return name == L"V" ? v : D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
  }

  using PostEffect::skipLevel;
  int binds = 0;
  float f = 0.0f;
  D3DXVECTOR4 v{0.0f, 0.0f, 0.0f, 0.0f};
  // Unlike f and v it has no starting value; read it only after setMatrixByName has accepted "M".
  D3DXMATRIX m;
};

}  // namespace pipeline_test
