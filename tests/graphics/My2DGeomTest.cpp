// The 2D shapes: containment with edges and corners inside, area,
// perimeter, bounds, and the float rectangle's overlap and move-inside.

#include <cmath>

#include <gtest/gtest.h>

#include <graphics/FloatRect.h>
#include <graphics/My2DQuad.h>
#include <graphics/My2DTriangle.h>

namespace {

using Zelvo::FloatRect;
using Zelvo::My2DQuad;
using Zelvo::My2DTriangle;

// Checks the plane shapes against figures small enough to work out by hand. Most tests run a table
// of inputs and expected results through one method; the triangle and quad tests put points on,
// just inside and just outside the borders, and the rectangle tests ask overlap and intersection
// both ways round, since the order of the two must not matter. Exact comparison is used where the
// floats come out exact, a tolerance where square roots come in.
TEST(My2DTriangle, ContainsItsInsideEdgesAndCorners) {
  const My2DTriangle t({0, 0}, {10, 0}, {0, 10});
  // The slanted edge is x + y = 10: (5, 5) lies on it and counts as inside, (5.1, 5) sums to 10.1
  // and is outside.
  const struct {
    D3DXVECTOR2 point;
    bool inside;
  } cases[] = {
      {{2, 2}, true},      {{0, 0}, true},      {{10, 0}, true},  {{0, 10}, true},
      {{5, 0}, true},      {{5, 5}, true},      {{0, 7}, true},   {{5.1f, 5}, false},
      {{-0.1f, 3}, false}, {{3, -0.1f}, false}, {{11, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(t.contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
  }
  EXPECT_EQ(My2DTriangle({0, 0}, {0, 10}, {10, 0}).contains({2, 2}), true) << "either winding";
  EXPECT_FLOAT_EQ(t.area(), 50);
  EXPECT_FLOAT_EQ(t.perimeter(), 20 + 10 * std::sqrt(2.0f));
  EXPECT_FALSE(t.isDegenerate());
}

TEST(My2DTriangle, TwoEqualCornersContainNothing) {
  // Each pair of corners is equal once, and the default triangle has all three equal. Such a
  // triangle does not even contain its own corners.
  const My2DTriangle cases[] = {
      My2DTriangle({0, 0}, {0, 0}, {10, 10}),
      My2DTriangle({0, 0}, {10, 10}, {10, 10}),
      My2DTriangle({3, 4}, {10, 0}, {3, 4}),
      My2DTriangle(),
  };
  for (const My2DTriangle& t : cases) {
    EXPECT_TRUE(t.isDegenerate());
    EXPECT_FALSE(t.contains(t.getA()));
    EXPECT_FALSE(t.contains(t.getC()));
  }
  // Still measured from its corners.
  const My2DTriangle flat({3, 4}, {3, 4}, {6, 8});
  EXPECT_FLOAT_EQ(flat.area(), 0);
  // The way from (3,4) to (6,8) is 5 long and is counted there and back; the third side has no
  // length.
  EXPECT_FLOAT_EQ(flat.perimeter(), 10);
  // Collinear but distinct corners are not degenerate: the segment counts.
  EXPECT_TRUE(My2DTriangle({0, 0}, {5, 0}, {10, 0}).contains({7, 0}));
}

TEST(My2DTriangle, PointsAtParameters) {
  const My2DTriangle t({1, 1}, {11, 1}, {1, 21});
  EXPECT_EQ(t.getPointAt(0, 0), D3DXVECTOR2(1, 1));
  EXPECT_EQ(t.getPointAt(1, 0), D3DXVECTOR2(1, 21)) << "s walks towards c";
  EXPECT_EQ(t.getPointAt(0, 1), D3DXVECTOR2(11, 1)) << "t walks towards b";
  // Half of a to c is (0, 10), half of a to b is (5, 0), and both are added to a = (1, 1).
  EXPECT_EQ(t.getPointAt(0.5f, 0.5f), D3DXVECTOR2(6, 11));
}

TEST(My2DQuad, IsItsTwoTrianglesWithoutTheDiagonalInThePerimeter) {
  const My2DQuad square({0, 0}, {10, 0}, {10, 10}, {0, 10});
  EXPECT_TRUE(square.contains({5, 5})) << "on the diagonal";
  // This point and the next lie on opposite sides of the diagonal from the first to the third
  // corner, so both triangles are asked.
  EXPECT_TRUE(square.contains({9, 1}));
  EXPECT_TRUE(square.contains({1, 9}));
  EXPECT_FALSE(square.contains({10.5f, 5}));
  EXPECT_FLOAT_EQ(square.area(), 100);
  EXPECT_FLOAT_EQ(square.perimeter(), 40);

  // A 2 x 2 square turned by 45 degrees about its centre (1, 1).
  const float r = std::sqrt(2.0f);
  // r is half the diagonal of a square with side 2. The corners of the unturned square lie within
  // the diamond's bounds but outside the diamond, so a test of the bounds alone would fail here.
  const My2DQuad diamond({1, 1 - r}, {1 + r, 1}, {1, 1 + r}, {1 - r, 1});
  EXPECT_TRUE(diamond.contains({1, 1}));
  for (const D3DXVECTOR2 corner :
       {D3DXVECTOR2(0, 0), D3DXVECTOR2(2, 0), D3DXVECTOR2(2, 2), D3DXVECTOR2(0, 2)}) {
    EXPECT_FALSE(diamond.contains(corner)) << corner.x << ", " << corner.y;
  }
  EXPECT_NEAR(diamond.area(), 4, 1e-5);
  const FloatRect bounds = diamond.getBounds();
  EXPECT_FLOAT_EQ(bounds.left, 1 - r);
  EXPECT_FLOAT_EQ(bounds.right, 1 + r);
  EXPECT_FLOAT_EQ(bounds.top, 1 - r);
  EXPECT_FLOAT_EQ(bounds.bottom, 1 + r);
}

TEST(FloatRect, KeepsItsEdgesInItsOwnOrder) {
  const FloatRect a(1, 2, 3, 4);
  EXPECT_EQ(a.left, 1);
  EXPECT_EQ(a.top, 2);
  EXPECT_EQ(a.right, 3);
  EXPECT_EQ(a.bottom, 4);
  const FloatRect b(RECT{-5, 6, 7, 8});
  EXPECT_EQ(b.left, -5);
  EXPECT_EQ(b.top, 6);
  EXPECT_EQ(b.right, 7);
  EXPECT_EQ(b.bottom, 8);
}

TEST(FloatRect, OverlapsWhenTouchingAndWhenReversed) {
  // Arguments: left, top, right, bottom.
  const struct {
    // Touching counts: the first pair shares just the corner (10, 10). A reversed rectangle covers
    // the same area as its ordered form, so {20, 0, 10, 10} spans x from 10 to 20 and meets one
    // that ends at 10.5.
    FloatRect a, b;
    bool overlap;
  } cases[] = {
      {{0, 0, 10, 10}, {10, 10, 20, 20}, true},   {{0, 0, 10, 10}, {10.5f, 0, 20, 10}, false},
      {{10, 10, 0, 0}, {5, 5, 6, 6}, true},       {{0, 0, 10, 10}, {2, 2, 3, 3}, true},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, false},   {{0, 0, 10, 10}, {-5, -5, -1, 20}, false},
      {{20, 0, 10, 10}, {0, 0, 10.5f, 10}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.a.left << " " << c.b.left;
    EXPECT_EQ(c.b.overlaps(c.a), c.overlap) << "either way round";
  }
}

TEST(FloatRect, MovesInsideKeepingItsSize) {
  const FloatRect bounds(0, 0, 20, 20);
  const struct {
    // From 15 to 25 is 5 too far right and moves to 10 to 20. A width of 30 cannot fit into 20, so
    // it ends at 20 and starts at -10.
    FloatRect moved, expected;
  } cases[] = {
      {{-5, 2, 5, 12}, {0, 2, 10, 12}},
      {{15, 18, 25, 28}, {10, 10, 20, 20}},
      {{4, 4, 8, 8}, {4, 4, 8, 8}},
      // Larger than the bounds: flush with their right and bottom edges.
      {{-5, -5, 25, 25}, {-10, -10, 20, 20}},
  };
  for (const auto& c : cases) {
    FloatRect r = c.moved;
    r.moveInside(bounds);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(FloatRect, IntersectsAndComparesEdgeByEdge) {
  const struct {
    // The common part takes the larger left and top and the smaller right and bottom. For the pair
    // that lies apart this gives left 12 and right 10.
    FloatRect a, b, common;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 2, 20, 8}, {5, 2, 10, 8}},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
      // Apart: the common part is reversed, an empty rectangle.
      {{0, 0, 10, 10}, {12, 0, 20, 10}, {12, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.a.intersect(c.b) == c.common) << c.b.left;
    EXPECT_TRUE(c.b.intersect(c.a) == c.common) << "either way round";
  }
  EXPECT_TRUE(FloatRect(1, 2, 3, 4) != FloatRect(1, 2, 3, 5));
  EXPECT_FALSE(FloatRect(1, 2, 3, 4) != FloatRect(1, 2, 3, 4));
}

}  // namespace
