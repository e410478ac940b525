#pragma once
// What the spline tests share: nodes parsed from text and splines built
// from positions, each point interpolated by the given slot 0.

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <terrain/splines/Spline.h>

namespace spline_test {

inline Zelvo::XMLNode parseNode(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << "the test's node does not parse";
  return node;
}

inline void fillSpline(Zelvo::Spline& spline, std::initializer_list<D3DXVECTOR3> positions,
                       Zelvo::SplineInterpolator interpolator = nullptr, float param = 0.0f) {
  for (const D3DXVECTOR3& position : positions) {
    Zelvo::SplineControlPoint point;
    point.position = position;
    if (interpolator) {
      point.interpolators[0] = interpolator;
      point.interpolParams[0] = param;
    }
    spline.getControlPoints().push_back(point);
  }
  spline.rebuild();
}

inline void expectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                         const std::string& context) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << context;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << context;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << context;
}

}  // namespace spline_test
