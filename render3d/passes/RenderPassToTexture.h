#pragma once
// Drawing into an off-screen colour texture ("TYPE" "TO_TEXTURE"): the
// pass's objects, cleared to white first, into an A8R8G8B8 texture whose
// sides are the configured size rounded up to powers of two, through a
// viewport of the configured size.
//
// Key: "SIZE_TEXTURE": one value (width and height) or two (width,
// height); 512 when missing.

#include <core/Retained.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

class RenderPassToTexture : public RenderPass {
 public:
  RenderPassToTexture(const XMLNode* node, const RenderContext& context);
  ~RenderPassToTexture() override;

  void render(Camera* camera) override;

  IDirect3DTexture9* getTexture() const { return texture.get(); }
  const D3DVIEWPORT9& getViewport() const { return textureViewport; }

 protected:
  // The texture of the configured size and its helper.
  bool makeTargets() override;
  void freeTargets() override;

 private:
  Retained<ID3DXRenderToSurface> renderToSurface;
  Retained<IDirect3DTexture9> texture;
  Retained<IDirect3DSurface9> textureSurface;
  D3DVIEWPORT9 textureViewport{};
  int sizeX = 512;
  int sizeY = 512;
};

}  // namespace Zelvo
