#pragma once
// What a Direct3DX texture becomes once fitted to the device, and making
// it there. The rules are listed in D3DXTexture.h.

#include <platform/d3d9/D3D9.h>

namespace platform::d3dx9 {

struct TextureDesc {
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
  UINT width = 1;
  UINT height = 1;  // a cube's edge is its width
  UINT depth = 1;   // 1 unless a volume
  UINT levels = 0;  // 0 or D3DX_DEFAULT: the full chain
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  D3DPOOL pool = D3DPOOL_MANAGED;
};

// Cuts sides to what the device takes (at least 1), drops automatic mip
// levels the device cannot make, and sets the number of levels the texture
// will show. Fails only when the device cannot be asked.
HRESULT fitTextureToDevice(IDirect3DDevice9* device, TextureDesc& desc);

// Whether the device stores textures of this kind, usage and format.
bool deviceTakesFormat(IDirect3DDevice9* device, D3DRESOURCETYPE type, DWORD usage,
                       D3DFORMAT format);

// The device's texture of the fitted description, one reference held.
HRESULT createDeviceTexture(IDirect3DDevice9* device, const TextureDesc& desc,
                            IDirect3DBaseTexture9** texture);

// The smallest power of two at or above `side` (1 for 0).
UINT roundUpToPowerOfTwo(UINT side);

}  // namespace platform::d3dx9
