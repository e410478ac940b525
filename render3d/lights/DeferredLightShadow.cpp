/*
 * Creates and drops the render targets behind one light's shadow: either a row of square maps,
 * with an optional render-to-surface, or one cube map. Both makers call release first, so a shadow
 * holds one kind at a time. When the device refuses, they drop what was built and set refused,
 * which release leaves standing and only reset clears. The field side is the edge length of what
 * is held, and 0 when nothing is.
 */
#include "render3d/lights/DeferredLightShadow.h"

#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/base/FailedCallLog.h>
#include <render3d/base/PassTargets.h>

namespace Zelvo {

namespace deferred_light_shadow {
namespace {

// What a map holds before anything is drawn: nothing, at any depth.
constexpr D3DCOLOR kClearedMap = 0xFFFFFFFF;

// The lines the log has always named for the calls.
constexpr int kMapsTextureLine = 30;
constexpr int kMapsHelperLine = 42;
constexpr int kCubeLine = 60;

}  // namespace
}  // namespace deferred_light_shadow

bool DeferredLightShadow::makeMaps(IDirect3DDevice9* device, int count, int mapSide,
                                   bool ownRenderTarget) {
  using namespace deferred_light_shadow;
  release();
  // A missing device or size is not a refusal: refused stays as it was, so a later call may try
  // again.
  if (!device || count <= 0 || mapSide <= 0) {
    return false;
  }
  side = mapSide;
  const auto edge = static_cast<std::uint32_t>(mapSide);
  for (int i = 0; i < count; ++i) {
    DeferredShadowMap map;
    if (!createTargetTexture(device, edge, edge, D3DFMT_R32F, map.texture, map.surface,
                             L"Zelvo::DeferredLightShadow::makeMaps", kMapsTextureLine,
                             L"d3dDevice->CreateTexture(...)")) {
      // Maps from earlier rounds go too: if the third of four fails, the first two are dropped and
      // side returns to 0.
      release();
      refused = true;
      return false;
    }
    // White becomes 1.0 in an R32F target, the far end of clip depth.
    device->ColorFill(map.surface.get(), nullptr, kClearedMap);
    maps.push_back(map);
  }
  if (ownRenderTarget && !createSurfaceHelper(device, edge, edge, D3DFMT_R32F, renderToSurface,
                                              L"Zelvo::DeferredLightShadow::makeMaps",
                                              kMapsHelperLine, L"D3DXCreateRenderToSurface(...)")) {
    release();
    refused = true;
    return false;
  }
  return true;
}

bool DeferredLightShadow::makeCube(IDirect3DDevice9* device, UINT cubeSide, D3DFORMAT format) {
  release();
  if (!device || cubeSide == 0) {
    return false;
  }
  if (FAILED(device->CreateCubeTexture(cubeSide, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                       cube.out(), nullptr))) {
    cube = nullptr;
    logFailedCall(L"Zelvo::DeferredLightShadow::makeCube", deferred_light_shadow::kCubeLine,
                  L"d3dDevice->CreateCubeTexture(...)");
    refused = true;
    return false;
  }
  side = static_cast<int>(cubeSide);
  return true;
}

void DeferredLightShadow::release() {
  for (DeferredShadowMap& map : maps) {
    map.surface.reset();
    map.texture.reset();
  }
  maps.clear();
  cube.reset();
  renderToSurface.reset();
  side = 0;
}

}  // namespace Zelvo
