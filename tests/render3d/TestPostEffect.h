/*
 * Gives tests a post effect whose state they can read directly. registerKind() enters make() in
 * the factory under "TEST", and make() builds an object that takes its base data and its priority
 * from the node. The setters keep what they receive in public fields, and the accessors by name
 * serve one name per type, so a test can compare the fields with what it sent.
 */
#pragma once
// A post effect of the tests: "TYPE" "TEST" with "PRIORITY", and one float,
// one vector and one matrix parameter under the mapping names "F", "V" and
// "M". It counts the manager's calls.

#include <map>
#include <string>
#include <vector>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/PostEffect.h>
#include <render3d/PostEffectFactory.h>

namespace pipeline_test {

class TestPostEffect : public Zelvo::PostEffect {
 public:
  explicit TestPostEffect(const Zelvo::XMLNode& node) : PostEffect(L"") {
    load(&node);
    // The member initialisers have already run, so priority holds 1000 before the attribute is
    // read.
    Zelvo::readAttribute(node, L"PRIORITY", priority);
  }

  static Zelvo::PostEffect* make(const Zelvo::XMLNode& node, Zelvo::PostEffectRenderer&,
                                 Zelvo::DeferredRenderer&) {
    // Nothing here deletes the object, so ownership passes to the caller.
    return new TestPostEffect(node);
  }
  static void registerKind() { Zelvo::registerPostEffectKind(L"TEST", &TestPostEffect::make); }

  int getPriority() const override { return priority; }
  void bindEffect() override { ++binds; }
  // No passes are added, so unregisterExtraPasses() has nothing to undo.
  bool registerExtraPasses() override { return false; }
  void unregisterExtraPasses() override {}
  void setDeferred(const bool& on) override { deferred = on; }
  void setSkipLevel(const std::uint32_t& level) override { skipLevel = level; }
  bool setFloatByName(const std::wstring& name, const float* value) override {
    // An unknown name changes nothing; the value is read only after the name has matched.
    if (name != L"F") {
      return false;
    }
    f = *value;
    return true;
  }
  bool setVectorByName(const std::wstring& name, const D3DXVECTOR4* value) override {
    if (name != L"V") {
      return false;
    }
    v = *value;
    return true;
  }
  bool setMatrixByName(const std::wstring& name, const D3DXMATRIX* value) override {
    if (name != L"M") {
      return false;
    }
    m = *value;
    return true;
  }
  bool getFloatByName(const std::wstring& name, float& out) override {
    if (name != L"F") {
      return false;
    }
    out = f;
    return true;
  }
  bool getVectorByName(const std::wstring& name, D3DXVECTOR4& out) override {
    if (name != L"V") {
      return false;
    }
    out = v;
    return true;
  }
  std::vector<Zelvo::PostEffectParam> getParamList() override {
    return {{L"F", 0}, {L"V", 1}, {L"M", 12}};
  }

  int priority = 1000;
  int binds = 0;
  bool deferred = false;
  std::uint32_t skipLevel = 0;
  float f = 0.0f;
  D3DXVECTOR4 v{0.0f, 0.0f, 0.0f, 0.0f};
  D3DXMATRIX m;
};

}  // namespace pipeline_test
