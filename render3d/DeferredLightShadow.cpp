/*
 * Creates and frees the textures that hold a deferred light's shadows: either a list of square
 * float maps or one cube texture. Both makers begin with release, so the object holds one kind at
 * a time, and a call that fails leaves it empty. After a successful call side is the edge length
 * in texels; otherwise it is 0.
 */
#include "render3d/DeferredLightShadow.h"

#include <graphics/D3DInterface.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/FailedCallLog.h>
#include <render3d/PassTargets.h>

namespace Zelvo {

namespace deferred_light_shadow {
namespace {

// What a map holds before anything is drawn: nothing, at any depth.
constexpr D3DCOLOR kClearedMap = 0xFFFFFFFF;

}  // namespace
}  // namespace deferred_light_shadow

bool DeferredLightShadow::makeMaps(int count, int mapSide, bool ownRenderTarget) {
  release();
  IDirect3DDevice9* device = D3DInterface::getInstance()->getDevice();
  if (!device || count <= 0 || mapSide <= 0) {
    return false;
  }
  side = mapSide;
  const auto edge = static_cast<std::uint32_t>(mapSide);
  for (int i = 0; i < count; ++i) {
    DeferredShadowMap map;
    // A failure also gives up the maps already finished: if the third of four fails, release frees
    // the first two and puts side back to 0.
    if (!createTargetTexture(device, edge, edge, D3DFMT_R32F, map.texture, map.surface,
                             L"Zelvo::DeferredLightShadow::makeMaps", __LINE__,
                             L"d3dDevice->CreateTexture(...)")) {
      release();
      return false;
    }
    // In the one-channel float format this white becomes 1.0, the far end of the depth range.
    device->ColorFill(map.surface, nullptr, deferred_light_shadow::kClearedMap);
    // The list now owns both pointers, and release frees them through it.
    maps.push_back(map);
  }
  if (ownRenderTarget && FAILED(D3DXCreateRenderToSurface(device, edge, edge, D3DFMT_R32F, TRUE,
                                                          D3DFMT_D24X8, &renderToSurface))) {
    // Cleared first so that the release below does not act on whatever the failed call left in the
    // pointer.
    renderToSurface = nullptr;
    logFailedCall(L"Zelvo::DeferredLightShadow::makeMaps", __LINE__,
                  L"D3DXCreateRenderToSurface(...)");
    release();
    return false;
  }
  return true;
}

bool DeferredLightShadow::makeCube(UINT cubeSide, D3DFORMAT format) {
  release();
  IDirect3DDevice9* device = D3DInterface::getInstance()->getDevice();
  if (!device || cubeSide == 0) {
    return false;
  }
  // One mip level in the default pool: the texture must be released before a device reset and made
  // again afterwards.
  if (FAILED(device->CreateCubeTexture(cubeSide, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                       &cube, nullptr))) {
    cube = nullptr;
    logFailedCall(L"Zelvo::DeferredLightShadow::makeCube", __LINE__,
                  L"d3dDevice->CreateCubeTexture(...)");
    return false;
  }
  side = static_cast<int>(cubeSide);
  return true;
}

void DeferredLightShadow::release() {
  for (DeferredShadowMap& map : maps) {
    releaseInterface(map.surface);
    releaseInterface(map.texture);
  }
  maps.clear();
  releaseInterface(cube);
  releaseInterface(renderToSurface);
  side = 0;
}

}  // namespace Zelvo
