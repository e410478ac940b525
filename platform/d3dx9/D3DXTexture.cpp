/*
 * Makes empty 2D, volume and cube textures on a device. The three public functions pack their
 * arguments into a TextureDesc, turning default sides into real ones, and pass it to one shared
 * template. The template fits the description to the device, creates the texture and hands it back
 * as the interface the caller wants. Nothing is kept between calls, and a failed creation leaves
 * the caller's pointer null.
 */
#include "platform/d3dx9/D3DXTexture.h"

#include <string>

#include <platform/backend/PlatformLog.h>
#include <platform/d3dx9/TextureRequirements.h>

namespace platform::d3dx9 {
namespace {

constexpr UINT kDefaultEmptySide = 256;

// Only D3DX_DEFAULT is replaced: it gives 256, while 0 passes through and is left for
// fitTextureToDevice to settle.
UINT emptySide(UINT side) {
  return side == D3DX_DEFAULT ? kDefaultEmptySide : side;
}

template <class I>
HRESULT createEmpty(const char* caller, IDirect3DDevice9* device, TextureDesc desc, I** out) {
  if (!out) {
    return D3DERR_INVALIDCALL;
  }
  *out = nullptr;
  if (!device) {
    return D3DERR_INVALIDCALL;
  }
  if (desc.format == D3DFMT_UNKNOWN) {
    desc.format = D3DFMT_A8R8G8B8;
  }
  HRESULT hr = fitTextureToDevice(device, desc);
  IDirect3DBaseTexture9* made = nullptr;
  if (SUCCEEDED(hr)) {
    hr = createDeviceTexture(device, desc, &made);
  }
  if (FAILED(hr)) {
    platform::backend::logLine(std::string(caller) + ": the device made no texture (" +
                               std::to_string(hr) + ")");
    return hr;
  }
  *out = static_cast<I*>(made);
  return D3D_OK;
}

}  // namespace
}  // namespace platform::d3dx9

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels,
                          DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture) {
  return platform::d3dx9::createEmpty(
      "D3DXCreateTexture", pDevice,
      {D3DRTYPE_TEXTURE, platform::d3dx9::emptySide(Width), platform::d3dx9::emptySide(Height), 1,
       MipLevels, Usage, Format, Pool},
      ppTexture);
}

HRESULT D3DXCreateVolumeTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT Depth,
                                UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                IDirect3DVolumeTexture9** ppVolumeTexture) {
  return platform::d3dx9::createEmpty(
      "D3DXCreateVolumeTexture", pDevice,
      {D3DRTYPE_VOLUMETEXTURE, platform::d3dx9::emptySide(Width),
       platform::d3dx9::emptySide(Height), platform::d3dx9::emptySide(Depth), MipLevels, Usage,
       Format, Pool},
      ppVolumeTexture);
}

HRESULT D3DXCreateCubeTexture(IDirect3DDevice9* pDevice, UINT Size, UINT MipLevels, DWORD Usage,
                              D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9** ppCubeTexture) {
  return platform::d3dx9::createEmpty(
      "D3DXCreateCubeTexture", pDevice,
      {D3DRTYPE_CUBETEXTURE, platform::d3dx9::emptySide(Size), platform::d3dx9::emptySide(Size), 1,
       MipLevels, Usage, Format, Pool},
      ppCubeTexture);
}
