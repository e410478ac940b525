// Pictures the rasterizer draws, compared with golden PNGs in data/.
// Tolerances: 0 where the arithmetic is exact (texel-exact copies,
// blending, tests), 2 per channel where filtering and rotation round.

#include <cmath>

#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

using testing_support::matchesGolden;

// A texture with distinct texels: colour bands one way, a gradient the
// other, alpha rising along a diagonal.
std::uint32_t pattern(int x, int y) {
  const std::uint32_t r = static_cast<std::uint32_t>((x * 37) & 0xFF);
  const std::uint32_t g = static_cast<std::uint32_t>((y * 53) & 0xFF);
  const std::uint32_t b = static_cast<std::uint32_t>(((x ^ y) * 29) & 0xFF);
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

class RasterGolden : public RasterTest {};

TEST_F(RasterGolden, AQuadAtScaleOneOnPixelEdgesCopiesTexelForTexel) {
  makeTarget(32, 32);
  IDirect3DTexture9* texture = makeTexture(16, 16, pattern);
  device->SetTexture(0, texture);
  for (const auto filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
    spriteStates(false, filter);
    // Corners on pixel edges: pixel centres are integers, edges are -0.5.
    drawQuad(5 - 0.5f, 3 - 0.5f, 21 - 0.5f, 19 - 0.5f, 0xFFFFFFFF);
    const auto p = picture();
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(p.at(x + 5, y + 3), pattern(x, y)) << "texel " << x << ", " << y;
      }
    }
    EXPECT_EQ(p.at(4, 3), 0xFF202020u) << "nothing left of the quad";
    EXPECT_EQ(p.at(21, 18), 0xFF202020u) << "nothing right of the quad";
    EXPECT_EQ(p.at(5, 19), 0xFF202020u) << "nothing below the quad";
    EXPECT_TRUE(matchesGolden(p, golden("quad_scale_one"), 0));
  }
}

TEST_F(RasterGolden, RotatedAndScaledQuad) {
  makeTarget(48, 48);
  IDirect3DTexture9* texture = makeTexture(16, 16, pattern);
  device->SetTexture(0, texture);
  spriteStates(false, D3DTEXF_LINEAR);
  // 16 x 16 texels scaled by 1.6 and turned by 30 degrees around (24, 24).
  const float angle = 0.5235988f;
  const float c = std::cos(angle) * 12.8f;
  const float s = std::sin(angle) * 12.8f;
  const auto corner = [&](float dx, float dy, float u, float v) {
    return ScreenVertex{24 + dx * c - dy * s, 24 + dx * s + dy * c, 0, 1, 0xFFFFFFFF, u, v};
  };
  const ScreenVertex tl = corner(-1, -1, 0, 0), tr = corner(1, -1, 1, 0);
  const ScreenVertex bl = corner(-1, 1, 0, 1), br = corner(1, 1, 1, 1);
  drawTriangles(D3DPT_TRIANGLELIST, {tl, tr, bl, tr, br, bl});
  EXPECT_TRUE(matchesGolden(picture(), golden("quad_rotated_scaled"), 2));
}

TEST_F(RasterGolden, AlphaBlendingWithColourModulation) {
  makeTarget(32, 32);
  IDirect3DTexture9* texture = makeTexture(12, 12, [](int x, int y) {
    const std::uint32_t alpha = static_cast<std::uint32_t>(x * 23);
    return (alpha << 24) | 0x00FFFFFFu * ((y & 1) ? 1u : 0u) | 0x00404040u;
  });
  device->SetTexture(0, texture);
  spriteStates(true);
  drawQuad(1.5f, 1.5f, 25.5f, 25.5f, 0xFFFF8040);  // orange, opaque
  drawQuad(6.5f, 6.5f, 30.5f, 30.5f, 0x8040A0FF);  // blue, half transparent
  EXPECT_TRUE(matchesGolden(picture(), golden("blend_modulate"), 0));
}

TEST_F(RasterGolden, AlphaTestDropsPixelsAtOrBelowTheReference) {
  makeTarget(32, 32);
  IDirect3DTexture9* texture = makeTexture(16, 16, [](int x, int y) {
    return (static_cast<std::uint32_t>((x + y) * 8) << 24) | 0x00E04020u;
  });
  device->SetTexture(0, texture);
  spriteStates(false);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  device->SetRenderState(D3DRS_ALPHAREF, 0x80);
  drawQuad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF);
  EXPECT_TRUE(matchesGolden(picture(), golden("alpha_test"), 0));
}

TEST_F(RasterGolden, StencilClipsOneQuadToTheShapeOfAnother) {
  makeTarget(32, 32);
  // The clipping shape: a disc, transparent outside; drawn into the
  // stencil only, then a striped quad drawn where the stencil says.
  IDirect3DTexture9* disc = makeTexture(32, 32, [](int x, int y) {
    const int dx = x - 16, dy = y - 16;
    return dx * dx + dy * dy < 144 ? 0xFFFFFFFFu : 0x00FFFFFFu;
  });
  IDirect3DTexture9* stripes =
      makeTexture(8, 8, [](int x, int) { return (x & 2) ? 0xFF30C030u : 0xFFC03030u; });
  spriteStates(true);
  device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  device->SetRenderState(D3DRS_STENCILREF, 0);
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  device->SetTexture(0, disc);
  drawQuad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF);
  // Reference on the left: 1 <= stencil passes inside the disc only.
  device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
  device->SetRenderState(D3DRS_STENCILREF, 1);
  device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
  device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  device->SetTexture(0, stripes);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
  drawQuad(3.5f, 9.5f, 31.5f, 23.5f, 0xFFFFFFFF, 0, 0, 3.5f, 1.75f);
  EXPECT_TRUE(matchesGolden(picture(), golden("stencil_clip"), 0));
}

TEST_F(RasterGolden, DepthTestKeepsTheNearerSurface) {
  makeTarget(32, 32);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  // A near red triangle first, then a green one tilted through it.
  drawTriangles(D3DPT_TRIANGLELIST, {{2, 2, 0.5f, 1, 0xFFE03030, 0, 0},
                                     {30, 6, 0.5f, 1, 0xFFE03030, 0, 0},
                                     {6, 30, 0.5f, 1, 0xFFE03030, 0, 0}});
  drawTriangles(D3DPT_TRIANGLELIST, {{4, 16, 0.0f, 1, 0xFF30E030, 0, 0},
                                     {30, 20, 1.0f, 1, 0xFF30E030, 0, 0},
                                     {16, 31, 1.0f, 1, 0xFF30E030, 0, 0}});
  EXPECT_TRUE(matchesGolden(picture(), golden("depth_test"), 0));
}

TEST_F(RasterGolden, ARenderTargetTextureDrawnIntoAnother) {
  makeTarget(32, 32);
  IDirect3DSurface9* main = target;
  IDirect3DTexture9* canvas = makeTexture(
      16, 16, [](int, int) { return 0u; }, D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET);
  IDirect3DSurface9* canvasSurface = nullptr;
  ASSERT_EQ(canvas->GetSurfaceLevel(0, &canvasSurface), D3D_OK);
  own(canvasSurface);
  // Draw into the texture: a diagonal split in two colours.
  device->SetRenderTarget(0, canvasSurface);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF1040C0, 1.0f, 0);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  drawTriangles(D3DPT_TRIANGLELIST, {{-0.5f, -0.5f, 0, 1, 0xFFF0D020, 0, 0},
                                     {15.5f, -0.5f, 0, 1, 0xFFF0D020, 0, 0},
                                     {-0.5f, 15.5f, 0, 1, 0xFFF04020, 0, 0}});
  // Then show it twice as large in the main target.
  device->SetRenderTarget(0, main);
  device->SetDepthStencilSurface(nullptr);
  device->SetTexture(0, canvas);
  spriteStates(false);
  drawQuad(-0.5f, -0.5f, 31.5f, 31.5f, 0xFFFFFFFF);
  EXPECT_TRUE(matchesGolden(picture(), golden("render_target_texture"), 0));
}

TEST_F(RasterGolden, WrapMirrorClampAndBorderAddressing) {
  makeTarget(64, 16);
  IDirect3DTexture9* texture = makeTexture(4, 4, [](int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 60 + 40) << 16 |
           static_cast<std::uint32_t>(y * 60 + 40) << 8 | 0x80u;
  });
  device->SetTexture(0, texture);
  spriteStates(false);
  device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF000000);
  const DWORD modes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_MIRROR, D3DTADDRESS_CLAMP,
                         D3DTADDRESS_BORDER};
  for (int i = 0; i < 4; ++i) {
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, modes[i]);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, modes[i]);
    // Coordinates from -1 to 2: three texture widths across 12 pixels.
    const float x = 16.0f * static_cast<float>(i) + 1.5f;
    drawQuad(x, 1.5f, x + 12, 13.5f, 0xFFFFFFFF, -1, -1, 2, 2);
  }
  EXPECT_TRUE(matchesGolden(picture(), golden("addressing"), 0));
}

TEST_F(RasterGolden, WireframeDrawsTheEdgesOfTransformedTriangles) {
  makeTarget(32, 32);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  // A square in the plane z = 0.5 of an orthographic view, seen at a
  // slant by a small rotation about z.
  struct Vertex {
    float x, y, z;
    D3DCOLOR color;
  };
  const Vertex square[6] = {{-0.8f, 0.7f, 0.5f, 0xFFFFFFFF},  {0.7f, 0.8f, 0.5f, 0xFFFFFFFF},
                            {-0.7f, -0.8f, 0.5f, 0xFFFFFFFF}, {0.7f, 0.8f, 0.5f, 0xFF40C0FF},
                            {0.8f, -0.7f, 0.5f, 0xFF40C0FF},  {-0.7f, -0.8f, 0.5f, 0xFF40C0FF}};
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, square, sizeof(Vertex)), D3D_OK);
  EXPECT_TRUE(matchesGolden(picture(), golden("wireframe"), 0));
}

}  // namespace
}  // namespace d3d9_test
