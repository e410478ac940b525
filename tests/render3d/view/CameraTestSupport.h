#pragma once
// What the camera tests share: vector comparisons, attribute texts of saved
// nodes, and a scene object with attach points.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <render3d/view/AttachPoint.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {

inline void expectNearVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                             float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The attribute's text, or "<none>".
inline std::wstring attributeText(const Zelvo::XMLNode& node, const std::wstring& name) {
  const Zelvo::XMLAttribute* found = node.getAttribute(name);
  return found ? found->getValue() : L"<none>";
}

// A scene object that owns attach points and hands them its world matrix
// whenever it moves.
class AttachObjekt : public TestObjekt {
 public:
  AttachObjekt(const std::wstring& name, CallLog& log) : TestObjekt(name, log, {}) {}
  ~AttachObjekt() override {
    for (Zelvo::AttachPoint* point : points) {
      point->release();
    }
  }

  std::uint32_t getAttachPointCount() const override {
    return static_cast<std::uint32_t>(points.size());
  }
  Zelvo::AttachPoint* getAttachPoint(std::uint32_t index) const override {
    return index < points.size() ? points[index] : nullptr;
  }

  Zelvo::AttachPoint* add(const std::wstring& name, const D3DXVECTOR3& position) {
    Zelvo::XMLNode node(L"ATTACH_POINT");
    node.addAttribute(new Zelvo::XMLAttribute(L"NAME", name));
    auto* at = new Zelvo::XMLNode(L"POSITION");
    at->addAttribute(new Zelvo::XMLAttribute(L"X", position.x));
    at->addAttribute(new Zelvo::XMLAttribute(L"Y", position.y));
    at->addAttribute(new Zelvo::XMLAttribute(L"Z", position.z));
    node.addChild(at);
    points.push_back(new Zelvo::AttachPoint(node));
    return points.back();
  }
  // Drops the attach point as the object would when it is taken away.
  void remove(Zelvo::AttachPoint* point) {
    std::erase(points, point);
    point->release();
  }

  void moveTo(const D3DXVECTOR3& position) {
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, position.x, position.y, position.z);
    for (Zelvo::AttachPoint* point : points) {
      point->setParentMatrix(world);
    }
  }

  std::vector<Zelvo::AttachPoint*> points;  // one reference each
};

}  // namespace pipeline_test
