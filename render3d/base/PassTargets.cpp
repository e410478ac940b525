/*
 * Sizes, creates and places the render targets that passes draw into. The two create functions
 * share one contract: true with the objects ready, or false with the outputs reset and the failure
 * logged, so a caller has nothing to clean up after a refusal. The method name, line and call text
 * come from the caller, so that the log points at the pass that asked and not at the shared code
 * here.
 */
#include "render3d/base/PassTargets.h"

#include <algorithm>

#include <graphics/D3DInterface.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/base/FailedCallLog.h>

namespace Zelvo {

std::uint32_t roundUpToPowerOfTwo(std::uint32_t size) {
  std::uint32_t power = 1;
  // The upper bound ends the loop at 0x80000000: one more shift would give 0, which stays below
  // any size forever.
  while (power < size && power < 0x80000000u) {
    power <<= 1;
  }
  return power;
}

std::uint32_t screenImageSize(MyQuality quality, const D3DInterface& d3d) {
  const std::uint32_t longer = std::max(d3d.getScreenWidth(), d3d.getScreenHeight());
  switch (quality) {
    case MyQuality::OFF:
      return 0;
    case MyQuality::LOW:
      // On a 1920 x 1080 screen, 1920 / 4 = 480 gives 512, MED's 960 gives 1024 and HIGH's 1920
      // gives 2048.
      return roundUpToPowerOfTwo(longer / 4);
    case MyQuality::MED:
      return roundUpToPowerOfTwo(longer / 2);
    case MyQuality::HIGH:
      return roundUpToPowerOfTwo(longer);
    default:
      return 1024;
  }
}

bool createTargetTexture(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
                         D3DFORMAT format, Retained<IDirect3DTexture9>& texture,
                         Retained<IDirect3DSurface9>& surface, const wchar_t* method, int line,
                         const wchar_t* call) {
  surface.reset();
  // A null device is logged and answered like a refused call.
  if (!device ||
      FAILED(device->CreateTexture(width, height, 0, D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_RENDERTARGET,
                                   format, D3DPOOL_DEFAULT, texture.out(), nullptr))) {
    texture.reset();
    logFailedCall(method, line, call);
    return false;
  }
  if (FAILED(texture->GetSurfaceLevel(0, surface.out()))) {
    surface.reset();
    texture.reset();
    logFailedCall(method, line, call);
    return false;
  }
  return true;
}

bool createSurfaceHelper(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
                         D3DFORMAT format, Retained<ID3DXRenderToSurface>& helper,
                         const wchar_t* method, int line, const wchar_t* call) {
  if (!device || FAILED(D3DXCreateRenderToSurface(device, width, height, format, TRUE, D3DFMT_D24X8,
                                                  helper.out()))) {
    helper.reset();
    logFailedCall(method, line, call);
    return false;
  }
  return true;
}

D3DVIEWPORT9 squareViewport(IDirect3DDevice9* device, std::uint32_t side) {
  D3DVIEWPORT9 viewport{};
  // Read first so that the depth range, MinZ and MaxZ, stays as the device has it.
  device->GetViewport(&viewport);
  viewport.X = 0;
  viewport.Y = 0;
  viewport.Width = side;
  viewport.Height = side;
  return viewport;
}

}  // namespace Zelvo
