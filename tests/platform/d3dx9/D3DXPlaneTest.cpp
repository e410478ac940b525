/*
 * Checks plane construction, plane arithmetic, ray against triangle and bounding volumes with
 * numbers that can be followed by hand. Successful results are compared within a tolerance or
 * exactly, and the failing calls are checked for their return value. Several tests feed the output
 * of one function into the next, so a wrong plane or centre also upsets the checks after it.
 */
#include "MathTestSupport.h"
#include <platform/d3d9/D3D9Errors.h>

using namespace math_test;

// Water planes are built from three points of a raised surface; the order of
// the points decides which side the normal faces.
TEST(D3DXPlane, FromPointsFollowsThePointOrder) {
  const D3DXVECTOR3 a(0, 5.01f, 0), b(0, 5.01f, 1), c(1, 5.01f, 0);
  D3DXPLANE up, down;
  // The normal is (b - a) x (c - a) = (0, 0, 1) x (1, 0, 0) = (0, 1, 0); swapping b and c flips
  // all four numbers.
  expectNear(*D3DXPlaneFromPoints(&up, &a, &b, &c), {0, 1, 0, -5.01f});
  expectNear(*D3DXPlaneFromPoints(&down, &a, &c, &b), {0, -1, 0, 5.01f});
  const D3DXVECTOR3 above(3, 7.01f, -4);
  // The point form adds d, 7.01 - 5.01 = 2, which is the height above the plane. The normal form
  // leaves d out, and the 4D form multiplies it by w.
  EXPECT_NEAR(D3DXPlaneDotCoord(&up, &above), 2.0f, kTolerance);
  EXPECT_NEAR(D3DXPlaneDotNormal(&up, &above), 7.01f, kTolerance);
  const D3DXVECTOR4 homogeneous(3, 7.01f, -4, 2);
  EXPECT_NEAR(D3DXPlaneDot(&up, &homogeneous), 7.01f - 2 * 5.01f, kTolerance);
}

TEST(D3DXPlane, NormalizeAndIntersectLine) {
  const D3DXPLANE p(0, 0, 4, -8);  // z = 2
  D3DXPLANE n;
  // All four numbers are divided by the normal's length 4; scaling the normal alone would move the
  // plane.
  expectNear(*D3DXPlaneNormalize(&n, &p), {0, 0, 1, -2});
  const D3DXVECTOR3 from(1, 1, 0), to(1, 3, 1);
  D3DXVECTOR3 hit;
  ASSERT_EQ(D3DXPlaneIntersectLine(&hit, &p, &from, &to), &hit);
  expectNear(hit, {1, 5, 2});  // beyond the second point: a line, not a segment
  // The line runs along z = 0 and never meets z = 2, so the call returns null and leaves the
  // output as it was.
  const D3DXVECTOR3 parallel(5, 1, 0);
  D3DXVECTOR3 untouched(9, 9, 9);
  EXPECT_EQ(D3DXPlaneIntersectLine(&untouched, &p, &from, &parallel), nullptr);
  EXPECT_EQ(untouched, D3DXVECTOR3(9, 9, 9));
}

TEST(D3DXGeometry, IntersectTriIsTwoSidedAndIgnoresHitsBehindTheRay) {
  const D3DXVECTOR3 p0(0, 0, 5), p1(4, 0, 5), p2(0, 4, 5);
  const D3DXVECTOR3 origin(1, 2, 0), forward(0, 0, 2), backward(0, 0, -2);
  float u = -1, v = -1, dist = -1;
  ASSERT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &origin, &forward, &u, &v, &dist));
  // The weights belong to p1 and p2: the hit (1, 2) is 1/4 of the way along x and 2/4 along y.
  EXPECT_NEAR(u, 0.25f, kTolerance);
  EXPECT_NEAR(v, 0.5f, kTolerance);
  EXPECT_NEAR(dist, 2.5f, kTolerance);  // in units of the direction's length
  const D3DXVECTOR3 behind(1, 2, 10);
  EXPECT_TRUE(D3DXIntersectTri(&p0, &p1, &p2, &behind, &backward, nullptr, nullptr, nullptr));
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &origin, &backward, &u, &v, &dist));
  // Here u and v are both 0.75, each within range, but their sum 1.5 lies past the slanted edge.
  const D3DXVECTOR3 outside(3, 3, 0);
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &outside, &forward, &u, &v, &dist));
  const D3DXVECTOR3 sideways(1, 0, 0);
  EXPECT_FALSE(D3DXIntersectTri(&p0, &p1, &p2, &origin, &sideways, &u, &v, &dist));
}

TEST(D3DXGeometry, BoundsOfStridedPoints) {
  struct Vertex {
    D3DXVECTOR3 position;
    float ignored;
  };
  // The extra floats are far outside the positions, so a wrong stride would spoil the bounds.
  const Vertex points[3] = {{{1, -2, 3}, 99}, {{-1, 4, 0}, -99}, {{3, 0, 1}, 99}};
  D3DXVECTOR3 lo, hi, centre;
  float radius = 0;
  ASSERT_EQ(D3DXComputeBoundingBox(&points[0].position, 3, sizeof(Vertex), &lo, &hi), S_OK);
  EXPECT_EQ(lo, D3DXVECTOR3(-1, -2, 0));
  EXPECT_EQ(hi, D3DXVECTOR3(3, 4, 3));
  ASSERT_EQ(D3DXComputeBoundingSphere(&points[0].position, 3, sizeof(Vertex), &centre, &radius),
            S_OK);
  // The expected centre is the mean of the points, not the middle of the box, which would be (1,
  // 1, 1.5).
  expectNear(centre, {1, 2.0f / 3, 4.0f / 3});
  const D3DXVECTOR3 far = points[1].position - centre;  // the farthest point
  EXPECT_NEAR(radius, D3DXVec3Length(&far), kTolerance);

  EXPECT_EQ(D3DXComputeBoundingBox(&points[0].position, 0, sizeof(Vertex), &lo, &hi),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXComputeBoundingSphere(nullptr, 3, sizeof(Vertex), &centre, &radius),
            D3DERR_INVALIDCALL);
}
