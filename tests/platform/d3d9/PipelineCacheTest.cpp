// The rasterizer keeps a draw's compiled pipeline for the next draw while
// the states it was compiled from stay as they were. Every change below
// must reach the very next draw: the sprite drawn right after it looks as
// the same sprite drawn into a second target, for which the pipeline is
// compiled afresh, and not as it did before the change.

#include "RasterFixture.h"

namespace d3d9_test {
namespace {

class PipelineCache : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    makeTarget(8, 8);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                         &surface, nullptr),
              D3D_OK);
    fresh = own(surface);
    first = makeTexture(4, 4, texels);
    second = makeTexture(4, 4, [](int x, int y) { return texels(y, x) ^ 0x00FF00FFu; });
    opaque = makeTexture(4, 4, texels, D3DFMT_X8R8G8B8);
  }

  // Texels of four alphas, none of them 0, and four colours a side.
  static std::uint32_t texels(int x, int y) {
    return static_cast<std::uint32_t>(0x30 + 0x40 * x) << 24 |
           static_cast<std::uint32_t>(0x40 * x) << 16 | static_cast<std::uint32_t>(0x40 * y) << 8 |
           0x80u;
  }

  // The sprite states, every state a case changes put back.
  void baseStates() {
    device->SetRenderTarget(0, target);
    spriteStates(true);
    device->SetTexture(0, first);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
  }

  // The target cleared (before the change: a viewport or scissor rect
  // would keep the clear in), the change, the sprite.
  testing_support::Picture draw(IDirect3DSurface9* into, const std::function<void()>& change) {
    device->SetRenderTarget(0, into);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF202020,
                  1.0f, 0);
    change();
    drawQuad(1, 1, 7, 7, 0xC080FF40, 0, 0, 1.5f, 1.5f);
    return picture(into);
  }

  IDirect3DSurface9* fresh = nullptr;
  IDirect3DTexture9* first = nullptr;
  IDirect3DTexture9* second = nullptr;
  IDirect3DTexture9* opaque = nullptr;
};

TEST_F(PipelineCache, EveryStateChangeReachesTheNextDraw) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"blend", [&] { device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE); }},
      {"no blending", [&] { device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }},
      {"alpha reference", [&] { device->SetRenderState(D3DRS_ALPHAREF, 0xA0); }},
      {"write mask",
       [&] { device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED); }},
      {"scissor rect",
       [&] {
         const RECT rect{0, 0, 4, 4};
         device->SetScissorRect(&rect);
         device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
       }},
      {"viewport",
       [&] {
         const D3DVIEWPORT9 viewport{0, 0, 5, 5, 0.0f, 1.0f};
         device->SetViewport(&viewport);
       }},
      {"colour operation",
       [&] { device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2); }},
      {"texture factor",
       [&] {
         device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
         device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
       }},
      {"addressing", [&] { device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP); }},
      {"filter", [&] { device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR); }},
      {"another texture", [&] { device->SetTexture(0, second); }},
      {"a texture without alpha", [&] { device->SetTexture(0, opaque); }},
      {"no texture", [&] { device->SetTexture(0, nullptr); }},
      {"texels rewritten",
       [&] { fillLevel(first, 0, [](int x, int y) { return texels(3 - x, y); }); }},
      {"depth test",
       [&] {
         device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
       }},
      {"stencil test",
       [&] {
         device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
         device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NEVER);
       }},
      {"cull mode", [&] { device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); }},
      {"fill mode", [&] { device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME); }},
  };
  for (const Case& c : cases) {
    fillLevel(first, 0, texels);
    baseStates();
    const testing_support::Picture before = draw(target, [] {});
    const testing_support::Picture after = draw(target, c.change);
    const testing_support::Picture expected = draw(fresh, c.change);
    EXPECT_NE(after.pixels, before.pixels) << c.name;
    EXPECT_EQ(after.pixels, expected.pixels) << c.name;
  }
}

}  // namespace
}  // namespace d3d9_test
