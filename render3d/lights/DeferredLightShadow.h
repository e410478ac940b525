#pragma once
// The shadow of one deferred light: the maps its casters are drawn into and
// what the light's draws need to read them.
//
// A spot light has one square R32F map drawn from the light through a
// render-to-surface of its own; a directional light one map per split of
// the view's depth (the shadow-map pass draws them); a point light a cube
// map (the cube-map pass draws its faces). Each map keeps the matrix from
// the world to the light's clip space it was drawn with. The maps are
// made on the deferred renderer's device when the light first casts, and go
// on device loss (the renderer lets the shadows of its lights go) and
// quality changes (DeferredLight::releaseShadowResources).

#include <vector>

#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>

namespace Zelvo {

struct DeferredShadowMap {
  Retained<IDirect3DTexture9> texture;
  Retained<IDirect3DSurface9> surface;
  D3DXMATRIX worldToLight{};
  // The view depths it serves (a split); far 0: every depth.
  float nearDepth = 0.0f;
  float farDepth = 0.0f;
  bool drawn = false;  // the casters were drawn into it
};

class DeferredLightShadow {
 public:
  DeferredLightShadow() = default;
  DeferredLightShadow(const DeferredLightShadow&) = delete;
  DeferredLightShadow& operator=(const DeferredLightShadow&) = delete;
  ~DeferredLightShadow() { release(); }

  // `count` cleared square maps of `side` texels (and, with
  // `ownRenderTarget`, the render-to-surface that draws them); false, with
  // the refused call logged and nothing kept, when the device refuses one.
  bool makeMaps(IDirect3DDevice9* device, int count, int side, bool ownRenderTarget);
  // A cube map of `side` texels in `format`, to be drawn as render target.
  bool makeCube(IDirect3DDevice9* device, UINT side, D3DFORMAT format);
  void release();
  // Lets go of the maps and forgets a refusal (device loss, a new quality
  // level): the maps are tried again.
  void reset() {
    release();
    refused = false;
  }
  // The device refused the maps: they are not asked for again until reset.
  bool wasRefused() const { return refused; }

  bool hasMaps() const { return !maps.empty() || cube != nullptr; }
  int getSide() const { return side; }

  std::vector<DeferredShadowMap>& getMaps() { return maps; }
  const std::vector<DeferredShadowMap>& getMaps() const { return maps; }
  IDirect3DCubeTexture9* getCube() const { return cube.get(); }
  ID3DXRenderToSurface* getRenderToSurface() const { return renderToSurface.get(); }
  // The cube's depth row: its faces' projection, clip z = a w + b.
  void setCubeDepthRow(float a, float b) {
    cubeDepthA = a;
    cubeDepthB = b;
  }
  float getCubeDepthA() const { return cubeDepthA; }
  float getCubeDepthB() const { return cubeDepthB; }

 private:
  std::vector<DeferredShadowMap> maps;
  Retained<IDirect3DCubeTexture9> cube;
  Retained<ID3DXRenderToSurface> renderToSurface;
  int side = 0;
  bool refused = false;
  float cubeDepthA = 0.0f;
  float cubeDepthB = 0.0f;
};

}  // namespace Zelvo
