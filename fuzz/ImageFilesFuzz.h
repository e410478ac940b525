#pragma once
// What the image files' fuzz target does with one input; the unit tests run
// the kept inputs through the same function, on a device of their own.
//
// The input is read as an image file (PNG, JPEG, BMP, TGA, DDS: the loader
// tells them by their bytes) and made into textures the ways the game's
// texture definitions ask for: as stored, converted to a named format with
// a colour key, scaled with a filter and mip levels, as a cube map and as a
// volume. An image of more than 128x128 texels is only read for its header:
// in the sanitizer build each texel costs tens of microseconds per texture,
// so a larger one takes seconds and reaches no code a smaller one does not.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <platform/d3dx9/D3DXTextureFile.h>

namespace fuzz {

inline constexpr std::uint64_t kImageFilesMostTexels = 128 * 128;

// Makes a texture with `make` and releases it again.
template <class Texture, class Make>
void makeAndRelease(Make make) {
  Texture* texture = nullptr;
  if (SUCCEEDED(make(&texture)) && texture) {
    texture->Release();
  }
}

inline void imageFiles(IDirect3DDevice9* device, const std::uint8_t* data, std::size_t size) {
  const auto bytes = static_cast<UINT>(size);
  D3DXIMAGE_INFO info{};
  if (SUCCEEDED(D3DXGetImageInfoFromFileInMemory(data, bytes, &info)) &&
      std::uint64_t{info.Width} * info.Height * std::max(info.Depth, 1U) > kImageFilesMostTexels) {
    return;
  }
  const struct {
    UINT side;
    UINT levels;
    D3DFORMAT format;
    DWORD filter;
    D3DCOLOR colorKey;
  } requests[] = {
      {D3DX_DEFAULT, 1, D3DFMT_UNKNOWN, D3DX_FILTER_NONE, 0},
      {D3DX_DEFAULT, 1, D3DFMT_A8R8G8B8, D3DX_FILTER_NONE, 0xFFFF00FF},
      {D3DX_DEFAULT, 1, D3DFMT_R5G6B5, D3DX_FILTER_POINT, 0},
      {16, 0, D3DFMT_UNKNOWN, D3DX_FILTER_TRIANGLE | D3DX_FILTER_MIRROR, 0xFF000000},
      {3, 2, D3DFMT_DXT5, D3DX_FILTER_BOX, 0},
  };
  for (const auto& r : requests) {
    makeAndRelease<IDirect3DTexture9>([&](IDirect3DTexture9** texture) {
      return D3DXCreateTextureFromFileInMemoryEx(
          device, data, bytes, r.side, r.side, r.levels, 0, r.format, D3DPOOL_MANAGED, r.filter,
          D3DX_FILTER_BOX, r.colorKey, &info, nullptr, texture);
    });
  }
  makeAndRelease<IDirect3DCubeTexture9>([&](IDirect3DCubeTexture9** cube) {
    return D3DXCreateCubeTextureFromFileInMemoryEx(
        device, data, bytes, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
        D3DX_FILTER_NONE, 0, &info, nullptr, cube);
  });
  makeAndRelease<IDirect3DVolumeTexture9>([&](IDirect3DVolumeTexture9** volume) {
    return D3DXCreateVolumeTextureFromFileInMemoryEx(
        device, data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN,
        D3DPOOL_MANAGED, D3DX_FILTER_LINEAR, D3DX_FILTER_NONE, 0xFFFFFFFF, &info, nullptr, volume);
  });
}

}  // namespace fuzz
