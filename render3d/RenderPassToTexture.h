#pragma once
// Drawing into an off-screen colour texture ("TYPE" "TO_TEXTURE"): the
// pass's objects, cleared to white first, into an A8R8G8B8 texture whose
// sides are the configured size rounded up to powers of two, through a
// viewport of the configured size.
//
// Key: "SIZE_TEXTURE": one value (width and height) or two (width,
// height); 512 when missing.

#include <render3d/RenderPass.h>

class ID3DXRenderToSurface;

namespace Zelvo {

class RenderPassToTexture : public RenderPass {
 public:
  RenderPassToTexture(const XMLNode* node, const RenderContext& context);
  ~RenderPassToTexture() override;

  void render(Camera* camera) override;

  IDirect3DTexture9* getTexture() const { return texture; }
  const D3DVIEWPORT9& getViewport() const { return textureViewport; }

 protected:
  // The texture of the configured size and its helper.
  bool makeTargets() override;
  void freeTargets() override;

 private:
  ID3DXRenderToSurface* renderToSurface = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* textureSurface = nullptr;
  D3DVIEWPORT9 textureViewport{};
  int sizeX = 512;
  int sizeY = 512;
};

}  // namespace Zelvo
