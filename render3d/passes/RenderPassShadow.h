#pragma once
// Sun shadows with parallel-split shadow maps ("TYPE" "SHADOW"): the
// camera's depth range is cut into splits, farthest first; for each split
// the casters (path [name, "CAST"]) are drawn from a light camera fitted to
// the split into one R32F shadow map, then the receivers (path [name,
// "RECEIVE"]) are drawn for that split, clipped to its depth range, with
// "g_ViewToLightProj" and "g_ShadowTexture" set on their effects.
//
// Keys: "SHADOW_QUALITY" (map side: LOW 1024, MEDIUM 2048, HIGH 4096; NONE
// or missing: no map, receivers drawn unshadowed), "SHADOWCAMERA_ZOOM",
// "SHADOWCAMERA_DIST", and a child "PSSM" with "ENABLE", "LIGHTDIST"
// (10000), "ZMIN_OFFSET" (1000), "LIGHT_FOV" (45), "SPLITS" (2; below 0
// reads as 0), "LAMBDA" (0.5: the blend of logarithmic and uniform splits).
// When the map cannot be made the quality steps down until it can.

#include <vector>

#include <core/Retained.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/view/DirectionalCamera.h>
#include <render3d/view/LookAtCamera.h>

namespace Zelvo {

class RenderPassShadow : public RenderPass {
 public:
  RenderPassShadow(const XMLNode* node, const RenderContext& context);
  ~RenderPassShadow() override;

  void setSceneGraph(SceneGraph* graph) override;
  void render(Camera* camera) override;

  // The split distances d[0] = near, ..., d[splits] = far (lambda clamped
  // to 0..1; 1 logarithmic, 0 uniform).
  static std::vector<float> computeSplitDistances(int splits, float lambda, float zNear,
                                                  float zFar);

  IDirect3DTexture9* getShadowTexture() const { return shadowTexture.get(); }

 protected:
  void onActiveChanged(const bool& active) override;
  // The map of the quality's side and its helper; none at OFF.
  bool makeTargets() override;
  void freeTargets() override;
  bool stepsDownWhenRefused() const override { return true; }

 private:
  void onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous);
  void placeLightCamera(Camera& camera);
  void renderShadowMap(Camera& camera, float splitNear, float splitFar);
  void setSplitClipPlanes(Camera& camera, double sceneNear, double sceneFar);

  DirectionalCamera shadowCamera{L"", context};
  LookAtCamera lightCamera{L"", context};
  Retained<ID3DXRenderToSurface> renderToSurface;
  Retained<IDirect3DTexture9> shadowTexture;
  Retained<IDirect3DSurface9> shadowSurface;
  D3DVIEWPORT9 shadowViewport{};
  D3DXMATRIX viewToLightProj;
  RenderPass castPass;
  bool pssmEnable = true;
  float lightDist = 10000.0f;
  float zMinOffset = 1000.0f;
  float lightFov = 45.0f;
  int splitCount = 2;
  float lambda = 0.5f;
};

}  // namespace Zelvo
