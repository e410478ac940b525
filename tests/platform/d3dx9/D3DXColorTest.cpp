/*
 * Checks D3DXCOLOR's conversions to and from packed colours, and its blending and arithmetic,
 * against values worked out by hand.
 */
#include <limits>

#include <gtest/gtest.h>

#include <platform/d3dx9/D3DXColor.h>

TEST(D3DXColor, FromPackedColourScalesEachByte) {
  const D3DXCOLOR c(0x80FF4000u);
  EXPECT_FLOAT_EQ(c.a, 128 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 64 * (1.0f / 255.0f));
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  // Unpacking and packing again must give back the same bits, so the rounding has to undo the
  // scaling by 1/255.
  for (DWORD packed : {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0xFE01807Fu}) {
    EXPECT_EQ(static_cast<DWORD>(D3DXCOLOR(packed)), packed);
  }
}

// Channels at or above 1 give 255, at or below 0 give 0, the rest round
// half up; a NaN must not reach the integer conversion.
TEST(D3DXColor, ToPackedColourClampsAndRounds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The initialisers run red, green, blue, alpha, while the packed value starts with alpha. 0.5 *
  // 255 = 127.5 rounds up to 0x80; 0.00196 * 255 is just under a half and gives 0, 0.002 * 255 =
  // 0.51 gives 1.
  const struct {
    D3DXCOLOR colour;
    DWORD packed;
  } cases[] = {
      {{0.5f, 0.25f, 1.0f, 0.0f}, 0x008040FFu},
      {{2.0f, -1.0f, 1.0f / 255.0f, 0.999f}, 0xFFFF0001u},
      {{0.00196f, 0.002f, 0.003f, 1.0f}, 0xFF000101u},
      {{nan, 0.0f, 0.0f, nan}, 0x00000000u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<DWORD>(c.colour), c.packed);
  }
}

TEST(D3DXColor, LerpModulateAndOperators) {
  const D3DXCOLOR a(0.2f, 0.4f, 0.6f, 1.0f), b(1.0f, 0.0f, 0.5f, 0.5f);
  D3DXCOLOR out;
  D3DXColorLerp(&out, &a, &b, 0.5f);
  EXPECT_FLOAT_EQ(out.r, 0.6f);
  EXPECT_FLOAT_EQ(out.g, 0.2f);
  EXPECT_FLOAT_EQ(out.a, 0.75f);
  D3DXColorModulate(&out, &a, &b);
  EXPECT_EQ(out, D3DXCOLOR(0.2f, 0.0f, 0.3f, 0.5f));
  EXPECT_EQ(a - a, D3DXCOLOR(0, 0, 0, 0));
  EXPECT_EQ((a + a) / 2.0f, a);
  EXPECT_EQ(a * 2.0f, 2.0f * a);
  const D3DCOLORVALUE value = a;
  EXPECT_EQ(D3DXCOLOR(value), a);
}
