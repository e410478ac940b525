/*
 * Checks the bounding box with exact float comparisons: containment of points and boxes, the
 * mapping of relative points into the box, the order of its corners and its growth. The growth
 * test works on one box from start to end, so its expectations build on the steps before them.
 */
#include <gtest/gtest.h>

#include <core/AABB.h>

using Zelvo::AABB;

TEST(AABB, ContainsPointsOnFacesEdgesAndCorners) {
  const AABB box({0, 0, 0}, {1, 2, 3});
  const struct {
    D3DXVECTOR3 point;
    bool inside;
  } cases[] = {
      {{0.5f, 1, 1.5f}, true},    {{0, 1, 1}, true},        {{1, 2, 1}, true},
      {{0, 0, 0}, true},          {{1, 2, 3}, true},        {{1.001f, 1, 1}, false},
      {{0.5f, -0.01f, 1}, false}, {{0.5f, 1, 3.5f}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(box.containsPoint(c.point), c.inside)
        << c.point.x << ", " << c.point.y << ", " << c.point.z;
  }
  // The faces belong to the box, so it contains itself. The third box fails by its maximum z
  // alone, 3.5 against 3, the fourth by its minimum x, -1 against 0.
  EXPECT_TRUE(box.containsBox(box));
  EXPECT_TRUE(box.containsBox(AABB({0, 0, 1}, {1, 1, 3})));
  EXPECT_FALSE(box.containsBox(AABB({0, 0, 1}, {1, 1, 3.5f})));
  EXPECT_FALSE(box.containsBox(AABB({-1, 0, 0}, {0.5f, 1, 1})));
}

TEST(AABB, GetPointAndCornersRunFromMinimumToMaximum) {
  const AABB box({0, 0, 0}, {1, 2, 3});
  EXPECT_EQ(box.getPoint({0, 0, 0}), D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(box.getPoint({1, 1, 1}), D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(box.getPoint({0.5f, 0.5f, 0.5f}), D3DXVECTOR3(0.5f, 1, 1.5f));
  const auto corners = box.getCorners();
  EXPECT_EQ(corners[0], D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(corners[1], D3DXVECTOR3(0, 0, 3));
  EXPECT_EQ(corners[2], D3DXVECTOR3(0, 2, 0));
  EXPECT_EQ(corners[4], D3DXVECTOR3(1, 0, 0));
  EXPECT_EQ(corners[7], D3DXVECTOR3(1, 2, 3));
  for (int i = 0; i < 8; ++i) {
    // Bit 2 of the index picks x, bit 1 y and bit 0 z: index 4 is binary 100, so the relative
    // point and the corner are both (1, 0, 0).
    const D3DXVECTOR3 relative(static_cast<float>((i >> 2) & 1), static_cast<float>((i >> 1) & 1),
                               static_cast<float>(i & 1));
    EXPECT_EQ(corners[i], box.getPoint(relative)) << i;
  }
}

// A cleared box is a point at the origin, not an empty box: merging keeps
// the origin inside.
TEST(AABB, MergeAndAddPointGrowTheBox) {
  AABB box({5, 5, 5}, {6, 6, 6});
  box.clear();
  EXPECT_EQ(box.min, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(box.max, D3DXVECTOR3(0, 0, 0));
  box.merge(AABB({1, 1, 1}, {2, 2, 2}));
  EXPECT_EQ(box.min, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(box.max, D3DXVECTOR3(2, 2, 2));
  box.merge(AABB({-1, 0.5f, 0.5f}, {1, 3, 1}));
  EXPECT_EQ(box.min, D3DXVECTOR3(-1, 0, 0));
  EXPECT_EQ(box.max, D3DXVECTOR3(2, 3, 2));
  // One point can move both ends: x 4 raises the maximum, y -2 lowers the minimum, and z 1 lies
  // within 0 to 2.
  box.addPoint({4, -2, 1});
  EXPECT_EQ(box.min, D3DXVECTOR3(-1, -2, 0));
  EXPECT_EQ(box.max, D3DXVECTOR3(4, 3, 2));
  box.addPoint({0, 0, 0});  // inside: nothing changes
  EXPECT_EQ(box.min, D3DXVECTOR3(-1, -2, 0));
  EXPECT_EQ(box.max, D3DXVECTOR3(4, 3, 2));
  static_assert(sizeof(AABB) == 6 * sizeof(float));
}
