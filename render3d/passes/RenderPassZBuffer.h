#pragma once
// The picking pass: a linear depth image of the camera's view in a 16-bit
// luminance target, copied to system memory on request, which turns a
// screen position into a world position. The render manager makes the one
// instance, "ZBUFFER", on first request.
//
// It redraws only when the camera's projection or view changed, when
// forced, or at most every 250 ms; its image side follows its quality as
// the water pass's does and steps down when it cannot be made. The render
// manager keeps it in use from the first request on.

#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/Texture2D.h>
#include <platform/d3dx9/D3DXMath.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

class RenderPassZBuffer : public RenderPass {
 public:
  explicit RenderPassZBuffer(const RenderContext& context);
  ~RenderPassZBuffer() override;

  void render(Camera* camera) override;

  // The system-memory copy, refreshed first when the target is newer.
  Texture2D& getDepthImage();
  // The world point under the screen position (u, v in 0..1). mode >= 0
  // renders first (forced when above 0); below 0 uses the image as it is.
  // False when the image cannot be read.
  bool screenToWorld(D3DXVECTOR3& out, Camera* camera, const D3DXVECTOR2& screen, int mode);

  sigslot::signal1<Texture2D&> depthImageUpdated;

 protected:
  // The target of the quality's side, its helper and the system-memory
  // copy; none at OFF.
  bool makeTargets() override;
  void freeTargets() override;
  bool stepsDownWhenRefused() const override { return true; }

 private:
  void onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous);

  float depthRange[2] = {0.0f, 1.0f};
  Retained<ID3DXRenderToSurface> renderToSurface;
  Retained<IDirect3DTexture9> depthTexture;
  Retained<IDirect3DSurface9> depthSurface;
  Texture2D depthCopy;
  D3DVIEWPORT9 depthViewport{};
  bool copyDirty = true;
  bool forceRender = false;
  bool rendered = false;  // lastProjection and lastViewInverse hold a render's
  D3DXMATRIX lastProjection;
  D3DXMATRIX lastViewInverse;
};

}  // namespace Zelvo
