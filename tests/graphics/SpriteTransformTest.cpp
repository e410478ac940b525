// A sprite's matrix built alone gives the very floats of the general 2D
// transformation, so that no sprite moves by a bit when drawn through it.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include <graphics/SpriteTransform.h>

namespace {

struct TransformCase {
  std::optional<D3DXVECTOR2> scale;
  std::optional<D3DXVECTOR2> centre;
  float rotation;
  std::optional<D3DXVECTOR2> translation;
};

const D3DXVECTOR2* optionalPointer(const std::optional<D3DXVECTOR2>& v) {
  return v ? &*v : nullptr;
}

// Element by element the same float; zeros of either sign are one value,
// NaNs are alike.
void expectSameTransform(const TransformCase& p) {
  D3DXMATRIX general;
  D3DXMatrixTransformation2D(&general, nullptr, 0.0f, optionalPointer(p.scale),
                             optionalPointer(p.centre), p.rotation, optionalPointer(p.translation));
  const D3DXMATRIX alone =
      Zelvo::spriteTransform2D(optionalPointer(p.scale), optionalPointer(p.centre), p.rotation,
                               optionalPointer(p.translation));
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float a = alone.m[i][j];
      const float g = general.m[i][j];
      EXPECT_TRUE(a == g || (std::isnan(a) && std::isnan(g)))
          << "element " << i << j << ": " << a << " against " << g << " (rotation " << p.rotation
          << ")";
    }
  }
}

TEST(SpriteTransform, GivesTheGeneralTransformationsFloats) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const std::vector<TransformCase> cases = {
      {std::nullopt, std::nullopt, 0.0f, std::nullopt},
      {std::nullopt, D3DXVECTOR2(32, 32), 0.0f, D3DXVECTOR2(100.5f, 7.25f)},
      {std::nullopt, D3DXVECTOR2(32, 32), 0.7853982f, D3DXVECTOR2(100.5f, 7.25f)},
      {D3DXVECTOR2(2, 3), std::nullopt, -1.5707964f, D3DXVECTOR2(-40, 12)},
      {D3DXVECTOR2(-1, 1), D3DXVECTOR2(0.5f, 0.25f), 3.1415927f, std::nullopt},
      {D3DXVECTOR2(0, 0), D3DXVECTOR2(-8, 16), -0.0f, D3DXVECTOR2(0, 0)},
      {D3DXVECTOR2(1e-30f, 1e30f), D3DXVECTOR2(1e20f, -3), 12.5f, D3DXVECTOR2(5, 1e-20f)},
      // Not finite, or overflowing on the way: the general routine's NaNs.
      {std::nullopt, D3DXVECTOR2(kInfinity, 0), 1.0f, D3DXVECTOR2(1, 1)},
      {std::nullopt, std::nullopt, std::numeric_limits<float>::quiet_NaN(), std::nullopt},
      {D3DXVECTOR2(3e38f, 1), D3DXVECTOR2(3e38f, 0), 0.1f, D3DXVECTOR2(3e38f, 0)},
  };
  for (const TransformCase& p : cases) {
    expectSameTransform(p);
  }
  // And placements as a frame of game sprites has them.
  std::uint32_t state = 12345;
  const auto next = [&state](float range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) * range;
  };
  for (int i = 0; i < 2000; ++i) {
    expectSameTransform({D3DXVECTOR2(next(4) - 2, next(4) - 2), D3DXVECTOR2(next(128), next(128)),
                         next(14) - 7, D3DXVECTOR2(next(2048) - 512, next(1536) - 384)});
  }
}

}  // namespace
