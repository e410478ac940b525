#pragma once
// Drawing through the device into a small render target and reading the
// pixels back: a target with a D24S8 depth buffer, textures filled from a
// function, quads in pre-transformed vertices, and the sprite states.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include <tests/support/GoldenImage.h>

namespace d3d9_test {

// Pre-transformed, coloured, one texture coordinate set.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class RasterTest : public D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
  }

  void TearDown() override {
    if (device) {
      device->EndScene();
    }
    for (IUnknown* object : owned_) {
      object->Release();
    }
    D3D9Test::TearDown();
  }

  template <class T>
  T* own(T* object) {
    owned_.push_back(object);
    return object;
  }

  // A width x height target of `format` with its own D24S8 buffer, bound
  // and cleared to `clear`, depth 1 and stencil 0.
  void makeTarget(int width, int height, D3DFORMAT format = D3DFMT_A8R8G8B8,
                  D3DCOLOR clear = 0xFF202020) {
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(width, height, format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                         &surface, nullptr),
              D3D_OK);
    target = own(surface);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(device->CreateDepthStencilSurface(width, height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                FALSE, &depth, nullptr),
              D3D_OK);
    own(depth);
    device->SetRenderTarget(0, target);
    device->SetDepthStencilSurface(depth);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, clear, 1.0f,
                  0);
    device->SetFVF(kScreenFvf);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  }

  // A texture whose texel (x, y) of level 0 is argb(x, y), for the 32-bit
  // formats; other formats get their bytes from `bytes`.
  IDirect3DTexture9* makeTexture(int width, int height,
                                 const std::function<std::uint32_t(int, int)>& argb,
                                 D3DFORMAT format = D3DFMT_A8R8G8B8, DWORD usage = 0,
                                 UINT levels = 1) {
    IDirect3DTexture9* texture = nullptr;
    const D3DPOOL pool = (usage & D3DUSAGE_RENDERTARGET) ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED;
    EXPECT_EQ(device->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr),
              D3D_OK);
    if (!texture) {
      return nullptr;
    }
    own(texture);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
      fillLevel(texture, level, argb);
    }
    return texture;
  }

  // Writes argb(x, y) into a level of a 32-bit texture, shifted by the
  // level so that each level can be told apart.
  void fillLevel(IDirect3DTexture9* texture, UINT level,
                 const std::function<std::uint32_t(int, int)>& argb) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   y * locked.Pitch);
      for (UINT x = 0; x < desc.Width; ++x) {
        row[x] = argb(static_cast<int>(x + 1000 * level), static_cast<int>(y));
      }
    }
    texture->UnlockRect(level);
  }

  // A texture of any format, level 0 given as raw rows of `rowBytes`.
  IDirect3DTexture9* makeRawTexture(int width, int height, D3DFORMAT format,
                                    const std::vector<std::uint8_t>& bytes, int rowBytes) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(
        device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    if (!texture) {
      return nullptr;
    }
    own(texture);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const int rows = static_cast<int>(bytes.size()) / rowBytes;
    for (int y = 0; y < rows; ++y) {
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                  bytes.data() + y * rowBytes, static_cast<std::size_t>(rowBytes));
    }
    texture->UnlockRect(0);
    return texture;
  }

  // The states ID3DXSprite draws with: texture x diffuse for colour and
  // alpha; with blending, source-alpha blending and alpha test > 0.
  void spriteStates(bool alphaBlend, D3DTEXTUREFILTERTYPE filter = D3DTEXF_POINT) {
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, alphaBlend);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, alphaBlend);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHAREF, 0);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }

  // An axis-aligned quad from (x0, y0) to (x1, y1) in the sprite's
  // triangle order: top-left, top-right, bottom-left; top-right,
  // bottom-right, bottom-left.
  void drawQuad(float x0, float y0, float x1, float y1, D3DCOLOR color, float u0 = 0, float v0 = 0,
                float u1 = 1, float v1 = 1, float z = 0) {
    const ScreenVertex c[4] = {{x0, y0, z, 1, color, u0, v0},
                               {x1, y0, z, 1, color, u1, v0},
                               {x0, y1, z, 1, color, u0, v1},
                               {x1, y1, z, 1, color, u1, v1}};
    drawTriangles(D3DPT_TRIANGLELIST, {c[0], c[1], c[2], c[1], c[3], c[2]});
  }

  void drawTriangles(D3DPRIMITIVETYPE type, const std::vector<ScreenVertex>& vertices) {
    device->SetFVF(kScreenFvf);
    const UINT primitives = type == D3DPT_TRIANGLELIST ? static_cast<UINT>(vertices.size() / 3)
                            : type == D3DPT_LINELIST   ? static_cast<UINT>(vertices.size() / 2)
                            : type == D3DPT_LINESTRIP  ? static_cast<UINT>(vertices.size() - 1)
                            : type == D3DPT_POINTLIST  ? static_cast<UINT>(vertices.size())
                                                       : static_cast<UINT>(vertices.size() - 2);
    ASSERT_EQ(device->DrawPrimitiveUP(type, primitives, vertices.data(), sizeof(ScreenVertex)),
              D3D_OK);
  }

  testing_support::Picture picture(IDirect3DSurface9* surface = nullptr) {
    IDirect3DSurface9* from = surface ? surface : target;
    D3DSURFACE_DESC desc{};
    from->GetDesc(&desc);
    const std::vector<std::uint8_t> bytes = readTarget(from);
    testing_support::Picture p;
    p.width = static_cast<int>(desc.Width);
    p.height = static_cast<int>(desc.Height);
    p.pixels.resize(static_cast<std::size_t>(p.width) * p.height);
    const std::size_t pitch = bytes.size() / desc.Height;
    for (int y = 0; y < p.height; ++y) {
      std::memcpy(&p.pixels[static_cast<std::size_t>(y) * p.width], bytes.data() + y * pitch,
                  static_cast<std::size_t>(p.width) * 4);
    }
    return p;
  }

  static std::string golden(const std::string& name) {
    return std::string(ZELVO_TEST_DATA) + "/" + name + ".png";
  }

  IDirect3DSurface9* target = nullptr;

 private:
  std::vector<IUnknown*> owned_;
};

}  // namespace d3d9_test
