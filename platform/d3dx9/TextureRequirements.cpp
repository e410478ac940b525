/*
 * Fits a texture description to what a device reports and creates the matching texture.
 * fitTextureToDevice edits the description in place: sides first, then the automatic mip flag,
 * then the level count, which depends on both. createDeviceTexture passes the description on as it
 * stands, so fitting has to come before it. Format questions go through deviceTakesFormat, which
 * asks the IDirect3D9 object behind the device.
 */
#include "platform/d3dx9/TextureRequirements.h"

#include <algorithm>

#include <platform/d3d9/formats/Image.h>
#include <platform/d3dx9/D3DXTexture.h>

namespace platform::d3dx9 {

namespace {

// The format the device shows the desktop in: the adapter format that
// format checks are made against.
D3DFORMAT adapterFormat(IDirect3DDevice9* device) {
  D3DDISPLAYMODE mode{};
  return SUCCEEDED(device->GetDisplayMode(0, &mode)) ? mode.Format : D3DFMT_X8R8G8B8;
}

bool canAutoGenerate(IDirect3DDevice9* device, const TextureDesc& desc) {
  // CheckDeviceFormat has no pool argument, so system memory is ruled out before the device is
  // asked.
  return desc.pool != D3DPOOL_SYSTEMMEM &&
         deviceTakesFormat(device, desc.type, desc.usage | D3DUSAGE_AUTOGENMIPMAP, desc.format);
}

}  // namespace

UINT roundUpToPowerOfTwo(UINT side) {
  UINT power = 1;
  // A side of 5 passes 1, 2 and 4 and stops at 8. The second test ends the loop at 0x80000000: one
  // more shift would give 0, and a larger side would then loop forever.
  while (power < side && power < 0x80000000u) {
    power <<= 1;
  }
  return power;
}

bool deviceTakesFormat(IDirect3DDevice9* device, D3DRESOURCETYPE type, DWORD usage,
                       D3DFORMAT format) {
  IDirect3D9* d3d = nullptr;
  if (FAILED(device->GetDirect3D(&d3d)) || !d3d) {
    return false;
  }
  const HRESULT hr = d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL,
                                            adapterFormat(device), usage, type, format);
  // Gives back the reference GetDirect3D added.
  d3d->Release();
  return SUCCEEDED(hr);
}

HRESULT fitTextureToDevice(IDirect3DDevice9* device, TextureDesc& desc) {
  D3DCAPS9 caps{};
  if (const HRESULT hr = device->GetDeviceCaps(&caps); FAILED(hr)) {
    return hr;
  }
  const bool volume = desc.type == D3DRTYPE_VOLUMETEXTURE;
  const UINT maxWidth = volume ? caps.MaxVolumeExtent : caps.MaxTextureWidth;
  const UINT maxHeight = volume ? caps.MaxVolumeExtent : caps.MaxTextureHeight;
  // The inner max keeps the upper bound at 1 or more when a cap is reported as 0; std::clamp is
  // undefined if its upper bound lies below its lower one.
  desc.width = std::clamp<UINT>(desc.width, 1, std::max<UINT>(maxWidth, 1));
  desc.height = std::clamp<UINT>(desc.height, 1, std::max<UINT>(maxHeight, 1));
  desc.depth =
      volume ? std::clamp<UINT>(desc.depth, 1, std::max<UINT>(caps.MaxVolumeExtent, 1)) : 1;
  // Cube faces are square, so the smaller side wins: 512 x 256 becomes 256 x 256.
  if (desc.type == D3DRTYPE_CUBETEXTURE) {
    desc.height = desc.width = std::min(desc.width, desc.height);
  }

  if ((desc.usage & D3DUSAGE_AUTOGENMIPMAP) && !canAutoGenerate(device, desc)) {
    desc.usage &= ~D3DUSAGE_AUTOGENMIPMAP;
  }
  const UINT full = d3d9::fullMipCount(desc.width, desc.height, desc.depth);
  if (desc.usage & D3DUSAGE_AUTOGENMIPMAP) {
    desc.levels = 1;  // the lower levels are the device's own
  } else if (desc.levels == 0 || desc.levels == D3DX_DEFAULT || desc.levels > full) {
    desc.levels = full;
  }
  return D3D_OK;
}

HRESULT createDeviceTexture(IDirect3DDevice9* device, const TextureDesc& desc,
                            IDirect3DBaseTexture9** texture) {
  *texture = nullptr;
  // Stays the result for a type none of the cases handles; the texture is then null, as after a
  // failed creation.
  HRESULT hr = D3DERR_INVALIDCALL;
  switch (desc.type) {
    case D3DRTYPE_TEXTURE: {
      IDirect3DTexture9* made = nullptr;
      hr = device->CreateTexture(desc.width, desc.height, desc.levels, desc.usage, desc.format,
                                 desc.pool, &made, nullptr);
      *texture = made;
      break;
    }
    case D3DRTYPE_VOLUMETEXTURE: {
      IDirect3DVolumeTexture9* made = nullptr;
      hr = device->CreateVolumeTexture(desc.width, desc.height, desc.depth, desc.levels, desc.usage,
                                       desc.format, desc.pool, &made, nullptr);
      *texture = made;
      break;
    }
    case D3DRTYPE_CUBETEXTURE: {
      IDirect3DCubeTexture9* made = nullptr;
      hr = device->CreateCubeTexture(desc.width, desc.levels, desc.usage, desc.format, desc.pool,
                                     &made, nullptr);
      *texture = made;
      break;
    }
    default:
      break;
  }
  if (FAILED(hr)) {
    *texture = nullptr;
  }
  return hr;
}

}  // namespace platform::d3dx9
