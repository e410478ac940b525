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

#include <render3d/RenderPass.h>

class ID3DXRenderToSurface;

namespace Zelvo {

class WaterSurface;

class RenderPassWater : public RenderPass {
 public:
  RenderPassWater(const XMLNode* node, const RenderContext& context);
  ~RenderPassWater() override;

  void setSceneGraph(SceneGraph* graph) override;
  void render(Camera* camera) override;

  IDirect3DTexture9* getReflectionTexture() const { return reflectionTexture; }
  IDirect3DTexture9* getRefractionTexture() const { return refractionTexture; }
  IDirect3DTexture9* getDepthTexture() const { return depthTexture; }

 protected:
  void onActiveChanged(const bool& active) override;
  // The images of the quality's side and their helper; none at OFF.
  bool makeTargets() override;
  void freeTargets() override;
  bool stepsDownWhenRefused() const override { return true; }

 private:
  void onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous);
  void drawUnderwater(Camera& camera, const D3DXPLANE& reversedPlane);

  ID3DXRenderToSurface* renderToSurface = nullptr;
  IDirect3DTexture9* reflectionTexture = nullptr;
  IDirect3DTexture9* refractionTexture = nullptr;
  IDirect3DTexture9* depthTexture = nullptr;
  IDirect3DSurface9* reflectionSurface = nullptr;
  IDirect3DSurface9* refractionSurface = nullptr;
  IDirect3DSurface9* depthSurface = nullptr;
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
