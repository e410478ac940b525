#include <gtest/gtest.h>

#include <core/BoundingSphere.h>

using Zelvo::BoundingSphere;

TEST(BoundingSphere, KeepsTheSquaredRadius) {
  const BoundingSphere sphere({1, 2, 3}, 2.5f);
  EXPECT_EQ(sphere.center, D3DXVECTOR3(1, 2, 3));
  EXPECT_EQ(sphere.radius, 2.5f);
  EXPECT_EQ(sphere.radiusSq, 6.25f);
  const BoundingSphere none;
  EXPECT_EQ(none.radius, 0.0f);
  EXPECT_EQ(none.radiusSq, 0.0f);
  static_assert(sizeof(BoundingSphere) == 5 * sizeof(float));
}

// The centre stays; the radius reaches the far side of the other sphere.
TEST(BoundingSphere, MergeGrowsAboutTheOwnCentre) {
  const struct {
    BoundingSphere other;
    float radius;
  } cases[] = {
      {{{3, 0, 0}, 1}, 4},         // beside: reaches its far side
      {{{0.5f, 0, 0}, 0.25f}, 1},  // inside: unchanged
      {{{0, 0, 0}, 3}, 3},         // same centre, larger
      {{{0, -4, 3}, 0}, 5},        // a point
  };
  for (const auto& c : cases) {
    BoundingSphere sphere({0, 0, 0}, 1);
    sphere.merge(c.other);
    EXPECT_EQ(sphere.center, D3DXVECTOR3(0, 0, 0));
    EXPECT_FLOAT_EQ(sphere.radius, c.radius);
    EXPECT_FLOAT_EQ(sphere.radiusSq, c.radius * c.radius);
  }
}
