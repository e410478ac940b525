/*
 * Compares matrices, vectors, quaternions and planes component by component within an absolute
 * tolerance. The checks are the non-fatal EXPECT kind, so one call reports each component that is
 * off and the test runs on. The functions are inline, so several test sources can include them.
 */
#pragma once
// Comparisons with a tolerance for the maths tests.

#include <numbers>

#include <gtest/gtest.h>

#include <platform/d3dx9/D3DXMath.h>

namespace math_test {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTolerance = 1e-5f;

inline void expectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected,
                       float tolerance = kTolerance) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Counts from 1 to match the members _11 to _44: a mismatch at m[0][2] is reported as "entry
      // _13".
      EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tolerance) << "entry _" << r + 1 << c + 1;
    }
  }
}

inline void expectNear(const D3DXVECTOR2& actual, const D3DXVECTOR2& expected,
                       float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void expectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected,
                       float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const D3DXVECTOR4& actual, const D3DXVECTOR4& expected,
                       float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Signs matter: q and -q describe the same rotation but do not compare as near.
inline void expectNear(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected,
                       float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// Coefficients are compared as stored, so a scaled copy of the same plane fails.
inline void expectNear(const D3DXPLANE& actual, const D3DXPLANE& expected,
                       float tolerance = kTolerance) {
  EXPECT_NEAR(actual.a, expected.a, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.c, expected.c, tolerance);
  EXPECT_NEAR(actual.d, expected.d, tolerance);
}

// For example, 90 degrees gives about 1.5708.
inline float radians(float degrees) {
  return degrees * kPi / 180.0f;
}

}  // namespace math_test
