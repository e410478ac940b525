/*
 * Checks the D3DX vector functions and operators for two, three and four components against values
 * worked out by hand. Results that involve rounding are compared with a tolerance, and those that
 * must come out exactly with EXPECT_EQ. The functions return the pointer to their output, so the
 * calls are dereferenced in place.
 */
#include <cmath>

#include "MathTestSupport.h"

using namespace math_test;

// Bicubic sampling and splines rely on the curve running from the second
// point (s = 0) to the third (s = 1), shaped by the outer two.
TEST(D3DXVector, CatmullRomInterpolatesBetweenTheMiddlePoints) {
  // Per component: a zigzag, a step, a ramp and a constant.
  const D3DXVECTOR4 p0(0, 0, 0, 5), p1(1, 0, 1, 5), p2(0, 1, 2, 5), p3(1, 1, 3, 5);
  D3DXVECTOR4 out;
  expectNear(*D3DXVec4CatmullRom(&out, &p0, &p1, &p2, &p3, 0.0f), p1);
  expectNear(*D3DXVec4CatmullRom(&out, &p0, &p1, &p2, &p3, 1.0f), p2);
  expectNear(*D3DXVec4CatmullRom(&out, &p0, &p1, &p2, &p3, 0.5f), {0.5f, 0.5f, 1.5f, 5});
  // For x the points are 0, 1, 0, 1, and the curve gives (2 - 6 * 0.0625 + 4 * 0.015625) / 2 =
  // 0.84375.
  expectNear(*D3DXVec4CatmullRom(&out, &p0, &p1, &p2, &p3, 0.25f), {0.84375f, 0.203125f, 1.25f, 5});

  // Evenly spaced points on a line must give plain linear steps: a quarter of the way from 1 to 2
  // is 1.25.
  const D3DXVECTOR3 q0(0, 0, 0), q1(1, 2, 0), q2(2, 4, 0), q3(3, 6, 0);
  D3DXVECTOR3 out3;
  expectNear(*D3DXVec3CatmullRom(&out3, &q0, &q1, &q2, &q3, 0.25f), {1.25f, 2.5f, 0});
}

// A zero-length direction stays zero instead of becoming NaN: callers feed
// it straight into angle rules.
TEST(D3DXVector, NormalizeGivesUnitLengthAndKeepsZero) {
  // Input and output are the same vector, so the length must be taken before any component is
  // overwritten.
  D3DXVECTOR2 v2(3, 4);
  expectNear(*D3DXVec2Normalize(&v2, &v2), {0.6f, 0.8f});
  D3DXVECTOR3 v3(0, 0, -2);
  expectNear(*D3DXVec3Normalize(&v3, &v3), {0, 0, -1});
  D3DXVECTOR4 v4(1, 1, 1, 1);
  expectNear(*D3DXVec4Normalize(&v4, &v4), {0.5f, 0.5f, 0.5f, 0.5f});

  D3DXVECTOR2 zero2;
  D3DXVECTOR3 zero3;
  D3DXVECTOR4 zero4;
  // A NaN equals nothing, itself included, so dividing by the zero length would fail these
  // comparisons.
  EXPECT_EQ(*D3DXVec2Normalize(&zero2, &zero2), D3DXVECTOR2(0, 0));
  EXPECT_EQ(*D3DXVec3Normalize(&zero3, &zero3), D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(*D3DXVec4Normalize(&zero4, &zero4), D3DXVECTOR4(0, 0, 0, 0));
}

TEST(D3DXVector, ProductsLengthsAndBlends) {
  const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
  D3DXVECTOR3 z;
  EXPECT_EQ(*D3DXVec3Cross(&z, &x, &y), D3DXVECTOR3(0, 0, 1));
  const D3DXVECTOR3 a(1, 2, 3), b(4, -5, 6);
  // 1 * 4 - 2 * 5 + 3 * 6 = 12.
  EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 12);
  EXPECT_FLOAT_EQ(D3DXVec3LengthSq(&a), 14);
  EXPECT_FLOAT_EQ(D3DXVec3Length(&a), std::sqrt(14.0f));
  D3DXVECTOR3 mid;
  expectNear(*D3DXVec3Lerp(&mid, &a, &b, 0.5f), {2.5f, -1.5f, 4.5f});
  const D3DXVECTOR2 c(3, 4), d(1, 0);
  EXPECT_FLOAT_EQ(D3DXVec2Length(&c), 5);
  EXPECT_FLOAT_EQ(D3DXVec2Dot(&c, &d), 3);
  const D3DXVECTOR4 e(1, 2, 3, 4);
  EXPECT_FLOAT_EQ(D3DXVec4Dot(&e, &e), 30);
}

TEST(D3DXVector, OperatorsWorkPerComponent) {
  const D3DXVECTOR2 a(1, 2), b(3, 5);
  EXPECT_EQ(a + b, D3DXVECTOR2(4, 7));
  EXPECT_EQ(b - a, D3DXVECTOR2(2, 3));
  EXPECT_EQ(2.0f * a, D3DXVECTOR2(2, 4));
  EXPECT_EQ(-a / 2.0f, D3DXVECTOR2(-0.5f, -1));
  D3DXVECTOR3 c(1, 2, 3);
  c += D3DXVECTOR3(1, 1, 1);
  c *= 2;
  EXPECT_EQ(c, D3DXVECTOR3(4, 6, 8));
  const D3DVECTOR plain = c;
  EXPECT_EQ(D3DXVECTOR3(plain), c);
  EXPECT_EQ(D3DXVECTOR4(c, 1) - D3DXVECTOR4(1, 1, 1, 1), D3DXVECTOR4(3, 5, 7, 0));
  // The vector converts to a pointer to its components, so f[2] is z.
  const float* f = c;
  EXPECT_EQ(f[2], 8);
}
