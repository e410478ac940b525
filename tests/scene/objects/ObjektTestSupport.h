#pragma once
// What the scene-object tests share: a kind of their own (a unit box around
// the object's position) made in the tests' object context, object nodes
// from text, saved nodes as text, a recorder of the transform signals; the
// pipeline tests' fixture (device, cameras, log).

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <scene/objects/SceneObjekt.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/scene/objects/ObjektContextSupport.h>

namespace objekt_test {

// Its box is the unit cube around its world position.
class BoxObjekt : public Zelvo::SceneObjekt {
 public:
  using SceneObjekt::SceneObjekt;
  Zelvo::SceneObjekt* clone() const override { return new BoxObjekt(*this); }
  void computeBoundingBox() override {
    const D3DXVECTOR3 half(1.0f, 1.0f, 1.0f);
    setBoundingBox(Zelvo::AABB(getWorldPosition() - half, getWorldPosition() + half));
  }
};

inline Zelvo::XMLNode parseNode(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << "the node text does not read";
  return node;
}

// A new object (one reference, the caller's) from an object node's text.
inline Zelvo::Retained<BoxObjekt> objekt(const std::wstring& text,
                                         const Zelvo::ObjektContext& context = loneContext()) {
  return Zelvo::Retained<BoxObjekt>::adopt(new BoxObjekt(parseNode(text), context));
}

// The node file bytes of what `save` writes, with their byte-order mark.
inline std::string savedText(Zelvo::SceneObjekt& object) {
  Zelvo::XMLNode node(L"OBJEKT");
  object.save(&node);
  std::ostringstream out;
  out << "\xFF\xFE";
  node.writeUTF16(out, 0);
  return out.str();
}

// The signals of one object, in the order they came, with the world
// matrix's translation x at the time.
struct SignalRecorder : sigslot::has_slots<> {
  explicit SignalRecorder(Zelvo::SceneObjekt& object) {
    object.m_positionChanged.connect(this, &SignalRecorder::onPosition);
    object.m_scaleChanged.connect(this, &SignalRecorder::onScale);
    object.m_rotationChanged.connect(this, &SignalRecorder::onRotation);
    object.transformChanged.connect(this, &SignalRecorder::onTransform);
  }
  void onPosition(Zelvo::SceneObjekt& object, const D3DXVECTOR3& position) {
    add(L"position", object);
    positions.push_back(position);
  }
  void onScale(Zelvo::SceneObjekt& object, const D3DXVECTOR3& /*scale*/) { add(L"scale", object); }
  void onRotation(Zelvo::SceneObjekt& object, const D3DXQUATERNION& /*q*/) {
    add(L"rotation", object);
  }
  void onTransform(Zelvo::BaseObjekt& object) {
    add(L"transform", static_cast<Zelvo::SceneObjekt&>(object));
  }
  void add(const wchar_t* what, const Zelvo::SceneObjekt& object) {
    signals.emplace_back(what);
    worldScaleX.push_back(object.getWorldMatrix()._11);
  }

  std::vector<std::wstring> signals;
  std::vector<D3DXVECTOR3> positions;
  std::vector<float> worldScaleX;
};

// The pipeline tests' device, camera and log helpers.
using ObjektTest = pipeline_test::PipelineTest;

inline void expectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                       float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace objekt_test
