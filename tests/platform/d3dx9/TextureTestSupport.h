#pragma once
// A device for the texture tests, image files made in memory, and the
// texels of a texture level read back through its lock.

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "ImageTestSupport.h"
#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <platform/d3dx9/ImageFile.h>
#include <tests/platform/d3d9/D3D9Fixture.h>

namespace texture_test {

// A one-level 2D image of 0xAARRGGBB texels, row by row.
inline platform::d3dx9::DecodedImage argbImage(UINT width, UINT height,
                                               const std::vector<DWORD>& texels,
                                               D3DFORMAT format = D3DFMT_A8R8G8B8) {
  platform::d3dx9::DecodedImage image;
  image.info = {width, height, 1, 1, format, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
  platform::d3dx9::ImageSurface s;
  platform::d3dx9::makeSurface(format, width, height, 1, s);
  for (std::size_t i = 0; i < texels.size() && i < std::size_t{width} * height; ++i) {
    std::memcpy(s.bytes.data() + 4 * i, &texels[i], 4);
  }
  image.surfaces.push_back(std::move(s));
  return image;
}

inline std::vector<BYTE> fileOf(D3DXIMAGE_FILEFORMAT kind,
                                const platform::d3dx9::DecodedImage& image) {
  std::vector<BYTE> bytes;
  EXPECT_TRUE(platform::d3dx9::encodeImage(kind, image, bytes));
  return bytes;
}

// A PNG of the texels; with `alpha` false an opaque one (the top bytes are
// dropped and read back as 0xFF).
inline std::vector<BYTE> png(UINT width, UINT height, const std::vector<DWORD>& texels,
                             bool alpha = true) {
  return fileOf(D3DXIFF_PNG,
                argbImage(width, height, texels, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8));
}

// The bytes of one level (or cube face level) as the format packs them,
// without the lock's row padding.
template <class Lock>
std::vector<BYTE> lockedBytes(D3DFORMAT format, UINT width, UINT height, Lock lock) {
  const platform::d3d9::FormatInfo* info = platform::d3d9::formatInfo(format);
  const UINT side = info->blockSize();
  const std::size_t rowBytes = std::size_t{(width + side - 1) / side} * info->bytes;
  const UINT rows = (height + side - 1) / side;
  std::vector<BYTE> out;
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(lock(&locked, true), D3D_OK);
  for (UINT row = 0; row < rows && locked.pBits; ++row) {
    const BYTE* from = static_cast<const BYTE*>(locked.pBits) + std::size_t{row} * locked.Pitch;
    out.insert(out.end(), from, from + rowBytes);
  }
  lock(nullptr, false);
  return out;
}

inline std::vector<BYTE> levelBytes(IDirect3DTexture9* texture, UINT level) {
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
  return lockedBytes(desc.Format, desc.Width, desc.Height, [&](D3DLOCKED_RECT* r, bool open) {
    return open ? texture->LockRect(level, r, nullptr, D3DLOCK_READONLY)
                : texture->UnlockRect(level);
  });
}

inline std::vector<BYTE> faceBytes(IDirect3DCubeTexture9* texture, UINT face, UINT level) {
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
  const auto f = static_cast<D3DCUBEMAP_FACES>(face);
  return lockedBytes(desc.Format, desc.Width, desc.Height, [&](D3DLOCKED_RECT* r, bool open) {
    return open ? texture->LockRect(f, level, r, nullptr, D3DLOCK_READONLY)
                : texture->UnlockRect(f, level);
  });
}

// A level of a 32-bit texture as 0xAARRGGBB texels, row by row.
inline std::vector<DWORD> levelArgb(IDirect3DTexture9* texture, UINT level) {
  const std::vector<BYTE> bytes = levelBytes(texture, level);
  std::vector<DWORD> texels(bytes.size() / 4);
  std::memcpy(texels.data(), bytes.data(), texels.size() * 4);
  return texels;
}

inline D3DSURFACE_DESC levelDesc(IDirect3DTexture9* texture, UINT level = 0) {
  D3DSURFACE_DESC desc{};
  EXPECT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
  return desc;
}

// Load parameters; the defaults are those of the game's texture
// definitions: the file's size rounded up, one level, no filtering.
struct Load {
  UINT width = D3DX_DEFAULT;
  UINT height = D3DX_DEFAULT;
  UINT mipLevels = 1;
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = D3DPOOL_MANAGED;
  DWORD filter = D3DX_FILTER_NONE;
  DWORD mipFilter = D3DX_FILTER_NONE;
  D3DCOLOR colorKey = 0;
};

// A device made for every test; textures must be released by the test.
class TextureTest : public d3d9_test::D3D9Test {
 protected:
  void SetUp() override {
    D3D9Test::SetUp();
    makeDevice();
  }

  HRESULT load(const std::vector<BYTE>& file, const Load& o, IDirect3DTexture9** texture,
               D3DXIMAGE_INFO* info = nullptr) {
    return D3DXCreateTextureFromFileInMemoryEx(
        device, file.data(), static_cast<UINT>(file.size()), o.width, o.height, o.mipLevels,
        o.usage, o.format, o.pool, o.filter, o.mipFilter, o.colorKey, info, nullptr, texture);
  }
};

}  // namespace texture_test
