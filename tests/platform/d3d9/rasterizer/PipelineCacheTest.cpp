// The rasterizer keeps a draw's compiled pipeline for the next draw while
// the states it was compiled from stay as they were: the device counts
// every change of them (CurrentState.h). Every change below must reach
// the very next draw: the sprite drawn right after it looks as the same
// sprite drawn into a second target, for which the pipeline is compiled
// afresh, and not as it did before the change.

#include <type_traits>
#include <vector>

#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <tests/platform/d3d9/RasterFixture.h>

namespace d3d9_test {
namespace {

class PipelineCache : public RasterTest {
 protected:
  void SetUp() override {
    RasterTest::SetUp();
    makeTarget(8, 8);
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    own(depth);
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

  // A shader of a routine that places its vertices through the vertex
  // shader's constants: all 0 here, so it draws nothing.
  template <class Shader>
  Shader* routineShader(DWORD kind) {
    const std::vector<DWORD> tokens = platform::d3d9::routineShaderTokens(kind, "Render3D");
    Shader* shader = nullptr;
    if constexpr (std::is_same_v<Shader, IDirect3DPixelShader9>) {
      EXPECT_EQ(device->CreatePixelShader(tokens.data(), &shader), D3D_OK);
    } else {
      EXPECT_EQ(device->CreateVertexShader(tokens.data(), &shader), D3D_OK);
    }
    return own(shader);
  }

  // Drawing into `into` with the sprite states, every state a case
  // changes put back.
  void baseStates(IDirect3DSurface9* into) {
    device->SetRenderTarget(0, into);
    device->SetDepthStencilSurface(depth);
    device->SetFVF(kScreenFvf);
    spriteStates(true);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0);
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
  // would keep the clear in), the change, the sprite, and nothing else
  // that could change a state in between.
  testing_support::Picture draw(IDirect3DSurface9* into, const std::function<void()>& change) {
    clear();
    change();
    sprite(0);
    return picture(into);
  }

  void clear() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF202020,
                  1.0f, 0);
  }

  // The sprite, `shift` pixels right and down of (1, 1).
  void sprite(float shift) {
    constexpr D3DCOLOR kColour = 0xC080FF40;
    const float l = 1 + shift;
    const float t = 1 + shift;
    const ScreenVertex c[4] = {{l, t, 0, 1, kColour, 0, 0},
                               {l + 6, t, 0, 1, kColour, 1.5f, 0},
                               {l, t + 6, 0, 1, kColour, 0, 1.5f},
                               {l + 6, t + 6, 0, 1, kColour, 1.5f, 1.5f}};
    const ScreenVertex triangles[6] = {c[0], c[1], c[2], c[1], c[3], c[2]};
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, triangles, sizeof(ScreenVertex)),
              D3D_OK);
  }

  // A change of state between two draws. `prepare` (may be empty) sets
  // what the change needs before the first draw.
  struct Change {
    const char* name;
    std::function<void()> change;
    std::function<void()> prepare = {};
  };

  IDirect3DSurface9* depth = nullptr;
  IDirect3DSurface9* fresh = nullptr;
  IDirect3DTexture9* first = nullptr;
  IDirect3DTexture9* second = nullptr;
  IDirect3DTexture9* opaque = nullptr;
};

TEST_F(PipelineCache, EveryStateChangeReachesTheNextDraw) {
  IDirect3DStateBlock9* saved = nullptr;
  IDirect3DStateBlock9* savedTexture = nullptr;
  const std::vector<Change> cases = {
      {"another texture", [&] { device->SetTexture(0, second); }},
      {"a texture without alpha", [&] { device->SetTexture(0, opaque); }},
      {"no texture", [&] { device->SetTexture(0, nullptr); }},
      {"addressing", [&] { device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP); }},
      {"filter", [&] { device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR); }},
      {"border colour", [&] { device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, 0xFF00FF00); },
       [&] { device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_BORDER); }},
      {"blend", [&] { device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE); }},
      {"colour operation",
       [&] { device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2); }},
      {"depth test",
       [&] {
         device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
       }},
      {"pixel shader",
       [&] {
         device->SetPixelShader(
             routineShader<IDirect3DPixelShader9>(platform::d3d9::kPixelShaderKind));
       }},
      {"no blending", [&] { device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE); }},
      {"alpha reference", [&] { device->SetRenderState(D3DRS_ALPHAREF, 0xA0); }},
      {"write mask",
       [&] { device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED); }},
      {"scissor test",
       [&] {
         const RECT rect{0, 0, 4, 4};
         device->SetScissorRect(&rect);
         device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
       }},
      {"scissor rect",
       [&] {
         const RECT rect{0, 0, 4, 4};
         device->SetScissorRect(&rect);
       },
       [&] {
         const RECT whole{0, 0, 8, 8};
         device->SetScissorRect(&whole);
         device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
       }},
      {"viewport",
       [&] {
         const D3DVIEWPORT9 viewport{0, 0, 5, 5, 0.0f, 1.0f};
         device->SetViewport(&viewport);
       }},
      {"texture coordinates", [&] { device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 1); }},
      {"second stage", [&] { device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1); }},
      {"texture factor",
       [&] {
         device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
         device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF00);
       }},
      {"texels rewritten",
       [&] { fillLevel(first, 0, [](int x, int y) { return texels(3 - x, y); }); }},
      {"stencil test",
       [&] {
         device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
         device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_NEVER);
       }},
      {"cull mode", [&] { device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW); }},
      {"fill mode", [&] { device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME); }},
      {"no depth buffer", [&] { device->SetDepthStencilSurface(nullptr); },
       [&] {
         device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
         device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER);
       }},
      {"vertex shader",
       [&] {
         device->SetVertexShader(
             routineShader<IDirect3DVertexShader9>(platform::d3d9::kVertexShaderKind));
       }},
      {"state block", [&] { saved->Apply(); },
       [&] {
         device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
         ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &saved), D3D_OK);
         own(saved);
         device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
       }},
      {"state block with a texture", [&] { savedTexture->Apply(); },
       [&] {
         device->SetTexture(0, second);
         ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &savedTexture), D3D_OK);
         own(savedTexture);
         device->SetTexture(0, nullptr);
       }},
  };
  const auto start = [&](const Change& c, IDirect3DSurface9* into) {
    fillLevel(first, 0, texels);
    baseStates(into);
    if (c.prepare) {
      c.prepare();
    }
  };
  for (const Change& c : cases) {
    start(c, target);
    const testing_support::Picture before = draw(target, [] {});
    const testing_support::Picture after = draw(target, c.change);
    start(c, fresh);
    const testing_support::Picture expected = draw(fresh, c.change);
    EXPECT_NE(after.pixels, before.pixels) << c.name;
    EXPECT_EQ(after.pixels, expected.pixels) << c.name;
  }
}

}  // namespace
}  // namespace d3d9_test
