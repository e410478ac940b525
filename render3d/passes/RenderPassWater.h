#pragma once
// Water surfaces ("TYPE" "WATER"): for each water object of the pass (path
// [name, "WATER"]) three images are drawn, each by a sub-pass with its own
// path: the scene mirrored at the water plane ([name, "REFLECTION"]), the
// depth below the water ([name, "DEPTH"], T_DEPTH_WATER) and what lies
// below it ([name, "REFRACTION"]); then the pass's list is composed with
// "g_TexProj", "g_ReflectionMap", "g_RefractionMap" and "g_DepthMap".
//
// Key: "QUALITY": the image side from the screen's longer side L (LOW L/4,
// MEDIUM L/2, HIGH L, as powers of two; NONE or missing: no images, only
// the compose). LOW draws the reflection only. When the images cannot be
// made the quality steps down until they can.

#include <core/Retained.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

class WaterSurface;

class RenderPassWater : public RenderPass {
 public:
  RenderPassWater(const XMLNode* node, const RenderContext& context);
  ~RenderPassWater() override;

  void setSceneGraph(SceneGraph* graph) override;
  void render(Camera* camera) override;

  IDirect3DTexture9* getReflectionTexture() const { return reflectionTexture.get(); }
  IDirect3DTexture9* getRefractionTexture() const { return refractionTexture.get(); }
  IDirect3DTexture9* getDepthTexture() const { return depthTexture.get(); }

 protected:
  void onActiveChanged(const bool& active) override;
  // The images of the quality's side and their helper; none at OFF.
  bool makeTargets() override;
  void freeTargets() override;
  bool stepsDownWhenRefused() const override { return true; }

 private:
  void onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous);
  void drawUnderwater(Camera& camera, const D3DXPLANE& reversedPlane);

  Retained<ID3DXRenderToSurface> renderToSurface;
  Retained<IDirect3DTexture9> reflectionTexture;
  Retained<IDirect3DTexture9> refractionTexture;
  Retained<IDirect3DTexture9> depthTexture;
  Retained<IDirect3DSurface9> reflectionSurface;
  Retained<IDirect3DSurface9> refractionSurface;
  Retained<IDirect3DSurface9> depthSurface;
  D3DVIEWPORT9 imageViewport{};
  RenderPass reflectionPass;
  RenderPass refractionPass;
  RenderPass depthPass;
  // The water object being drawn, and its water side.
  BaseObjekt* currentWater = nullptr;
  WaterSurface* currentSurface = nullptr;
  Camera* currentCamera = nullptr;
  D3DXMATRIX texProj;
};

}  // namespace Zelvo
