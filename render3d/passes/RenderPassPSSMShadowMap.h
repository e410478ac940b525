#pragma once
// Shadow maps only ("TYPE" "SHADOW_MAP"): for each split of the camera's
// depth range, the casters (path [name, "CAST"]) are drawn from a fitted
// light camera into a surface handed to the pass, and the split's light
// view x projection is kept. It draws no receivers: whoever hands it the
// surfaces reads the maps and getSplitMatrices.
//
// Keys: a child "PSSM" with "LIGHTDIST", "ZMIN_OFFSET", "LIGHT_FOV",
// "SPLITS", "LAMBDA" (as the shadow pass) and "TOGGLE_CULL" (1: casters
// draw their back faces).

#include <vector>

#include <core/Retained.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/view/LookAtCamera.h>

namespace Zelvo {

class RenderPassPSSMShadowMap : public RenderPass {
 public:
  RenderPassPSSMShadowMap(const XMLNode* node, const RenderContext& context);
  ~RenderPassPSSMShadowMap() override;

  void setSceneGraph(SceneGraph* graph) override;
  void render(Camera* camera) override;

  // The split targets: square R32F render-target surfaces of `side` texels,
  // nearest split first; the pass holds no references on them.
  void setSplitSurfaces(const std::vector<IDirect3DSurface9*>& surfaces, int side);
  // From the scene toward the light; the light eye sits at the camera's
  // eye minus this times "LIGHTDIST".
  void setLightDirection(const D3DXVECTOR3& direction) { lightDirection = direction; }
  // How the splits spread over the camera's depth ("LAMBDA").
  void setLambda(float value) { lambda = value; }
  const std::vector<D3DXMATRIX>& getSplitMatrices() const { return splitMatrices; }
  const std::vector<float>& getSplitDistances() const { return splitDistances; }

 protected:
  void onActiveChanged(const bool& active) override;
  // The helper for maps of the side last handed over; none before.
  bool makeTargets() override;
  void freeTargets() override;

 private:
  LookAtCamera lightCamera{L"", context};
  Retained<ID3DXRenderToSurface> renderToSurface;
  std::vector<IDirect3DSurface9*> splitSurfaces;
  std::vector<D3DXMATRIX> splitMatrices;
  D3DVIEWPORT9 shadowViewport{};
  RenderPass castPass;
  float lightDist = 10000.0f;
  float zMinOffset = 1000.0f;
  float lightFov = 45.0f;
  int splitCount = 2;
  float lambda = 0.5f;
  std::vector<float> splitDistances;
  D3DXVECTOR3 lightDirection{0.0f, -1.0f, 0.0f};
  int lastSize = 0;
  bool toggleCull = true;
};

}  // namespace Zelvo
