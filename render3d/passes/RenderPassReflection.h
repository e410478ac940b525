#pragma once
// Mirroring planes ("TYPE" "REFLECTION"): for each reflecting object of the
// pass (path [name, "COMPOSE"]) the scene is drawn mirrored at its plane by
// a sub-pass ([name, "REFLECTION"]), then the pass's list is composed with
// "g_TexProj" and "g_ReflectionMap". Key "QUALITY" as the water pass.

#include <core/Retained.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

class RenderPassReflection : public RenderPass {
 public:
  RenderPassReflection(const XMLNode* node, const RenderContext& context);
  ~RenderPassReflection() override;

  void setSceneGraph(SceneGraph* graph) override;
  void render(Camera* camera) override;

  IDirect3DTexture9* getReflectionTexture() const { return reflectionTexture.get(); }

 protected:
  void onActiveChanged(const bool& active) override;
  // The images of the quality's side and their helper; none at OFF.
  bool makeTargets() override;
  void freeTargets() override;
  bool stepsDownWhenRefused() const override { return true; }

 private:
  void onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous);

  Retained<ID3DXRenderToSurface> renderToSurface;
  Retained<IDirect3DTexture9> reflectionTexture;
  Retained<IDirect3DSurface9> reflectionSurface;
  D3DVIEWPORT9 imageViewport{};
  RenderPass reflectionPass;
  D3DXMATRIX texProj;
};

}  // namespace Zelvo
