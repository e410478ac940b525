/*
 * Renders the pass's objects into an off-screen colour texture. The constructor reads and clamps
 * the size; makeTargets turns it into a texture, a D3DX helper and a viewport; render then draws
 * between the helper's BeginScene and EndScene. Targets must be ready, the pass in use and a scene
 * graph set, or render returns without touching the device.
 */
#include "render3d/passes/RenderPassToTexture.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <render3d/base/PassTargets.h>
#include <render3d/base/ScopedPerfEvent.h>

namespace Zelvo {

namespace {

constexpr const wchar_t* kToTextureMethod = L"Zelvo::RenderPassToTexture::createRenderToTexture";
// Sides beyond this are read as this: no device makes larger textures.
constexpr int kToTextureLargestSide = 16384;
// The lines the log has always named for the two calls.
constexpr int kToTextureTextureLine = 70;
constexpr int kToTextureHelperLine = 79;

}  // namespace

RenderPassToTexture::RenderPassToTexture(const XMLNode* node, const RenderContext& context)
    : RenderPass(node, context) {
  if (node) {
    if (XMLAttribute* size = node->getAttribute(L"SIZE_TEXTURE")) {
      const XMLValueList values = size->getValueList(L' ');
      if (values.size() > 0) {
        // A single value serves both sides, so "640" gives 640 by 640, while "300 200" overwrites
        // the height and gives 300 by 200.
        sizeX = sizeY = values.get(0)->getInt();
      }
      if (values.size() > 1) {
        sizeY = values.get(1)->getInt();
      }
    }
  }
  // Zero and negative sizes become 1, so the unsigned casts in makeTargets cannot wrap to huge
  // values.
  sizeX = std::clamp(sizeX, 1, kToTextureLargestSide);
  sizeY = std::clamp(sizeY, 1, kToTextureLargestSide);
  if (IDirect3DDevice9* device = d3d->getDevice()) {
    device->GetViewport(&textureViewport);
  }
}

RenderPassToTexture::~RenderPassToTexture() {
  invalidateTargets();
}

// The texture sides are rounded up but the viewport keeps the configured size: 300 by 200 is drawn
// into a corner of a 512 by 256 texture. The viewport is changed only once both the texture and
// the helper exist.
bool RenderPassToTexture::makeTargets() {
  const std::uint32_t width = roundUpToPowerOfTwo(static_cast<std::uint32_t>(sizeX));
  const std::uint32_t height = roundUpToPowerOfTwo(static_cast<std::uint32_t>(sizeY));
  IDirect3DDevice9* device = d3d->getDevice();
  if (!createTargetTexture(device, width, height, D3DFMT_A8R8G8B8, texture, textureSurface,
                           kToTextureMethod, kToTextureTextureLine,
                           L"d3d.getDevice()->CreateTexture(size_x,size_y,0,"
                           L"D3DUSAGE_AUTOGENMIPMAP |D3DUSAGE_RENDERTARGET,D3DFMT_A8R8G8B8,"
                           L"D3DPOOL_DEFAULT,&m_Texture,NULL)") ||
      !createSurfaceHelper(device, width, height, D3DFMT_A8R8G8B8, renderToSurface,
                           kToTextureMethod, kToTextureHelperLine,
                           L"D3DXCreateRenderToSurface(d3d,size_x,size_y, D3DFMT_A8R8G8B8 "
                           L",true,D3DFMT_D24X8,&m_render2surface)")) {
    return false;
  }
  textureViewport.X = 0;
  textureViewport.Y = 0;
  textureViewport.Width = static_cast<DWORD>(sizeX);
  textureViewport.Height = static_cast<DWORD>(sizeY);
  textureViewport.MinZ = 0.0f;
  textureViewport.MaxZ = 1.0f;
  return true;
}

void RenderPassToTexture::freeTargets() {
  textureSurface.reset();
  texture.reset();
  renderToSurface.reset();
}

void RenderPassToTexture::render(Camera* camera) {
  if (!areTargetsReady() || useCount == 0 || !sceneGraph) {
    return;
  }
  IDirect3DDevice9* device = d3d->getDevice();
  // Direct3D 9 scenes cannot nest, so the caller's open scene is closed before the helper begins
  // its own. It is reopened at the end even when the helper refuses, because the caller goes on
  // drawing in it.
  device->EndScene();
  if (SUCCEEDED(renderToSurface->BeginScene(textureSurface.get(), &textureViewport))) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    RenderPass::render(camera);
    renderToSurface->EndScene(D3DX_FILTER_NONE);
  }
  device->BeginScene();
}

}  // namespace Zelvo
