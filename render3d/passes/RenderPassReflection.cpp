/*
 * Draws reflecting objects with a mirrored image of the scene. For each reflector in the list,
 * render computes the projection matrix, has the sub-pass draw the mirrored scene into the one
 * shared texture, and then composes the pass's list with it. The effect-change handler passes
 * matrix and texture to the effects during that compose. As the image is shared, each compose must
 * finish before the next reflector overwrites it.
 */
#include "render3d/passes/RenderPassReflection.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <render3d/base/PassTargets.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/passes/MirrorImage.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/BaseObjekt.h>
#include <render3d/view/Camera.h>
#include <render3d/view/MirrorSurface.h>

namespace Zelvo {

RenderPassReflection::RenderPassReflection(const XMLNode* node, const RenderContext& context)
    : RenderPass(node, context),
      reflectionPass(L"", RenderPassTechnique::T_DIFFUSE, MyQuality::OFF, context) {
  passPath = {getName(), L"COMPOSE"};
  reflectionPass.setPassPath({getName(), L"REFLECTION"});
  D3DXMatrixIdentity(&texProj);
  std::wstring word;
  if (node && readAttribute(*node, L"QUALITY", word)) {
    quality = qualityFromWord(word);
  }
  effectChanged.connect(this, &RenderPassReflection::onEffectChanged);
}

RenderPassReflection::~RenderPassReflection() {
  invalidateTargets();
}

void RenderPassReflection::setSceneGraph(SceneGraph* graph) {
  RenderPass::setSceneGraph(graph);
  reflectionPass.setSceneGraph(graph);
}

void RenderPassReflection::onActiveChanged(const bool& active) {
  if (active) {
    reflectionPass.activate();
  } else {
    reflectionPass.deactivate();
  }
}

bool RenderPassReflection::makeTargets() {
  const std::uint32_t side = screenImageSize(quality, *d3d);
  // A side of 0 means no image is wanted. This counts as success, so the targets can be ready
  // without a helper, and render has to check for the helper itself.
  if (side == 0) {
    return true;
  }
  const MirrorTarget target{&reflectionTexture, &reflectionSurface,
                            L"d3d.getDevice()->CreateTexture(texSize,texSize,0,"
                            L"D3DUSAGE_AUTOGENMIPMAP |D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8 "
                            L",D3DPOOL_DEFAULT,&m_reflectionTexture,NULL)"};
  IDirect3DDevice9* device = d3d->getDevice();
  if (!createMirrorTargets(device, side, &target, 1, renderToSurface,
                           L"Zelvo::RenderPassReflection::createRenderToTexture")) {
    return false;
  }
  imageViewport = squareViewport(device, side);
  return true;
}

void RenderPassReflection::freeTargets() {
  reflectionSurface.reset();
  reflectionTexture.reset();
  renderToSurface.reset();
}

void RenderPassReflection::onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous) {
  if (&pass != this) {
    return;
  }
  if (effect) {
    ID3DXEffect* d3dx = effect->getD3DXEffect();
    d3dx->SetMatrix("g_TexProj", &texProj);
    // When the reflection targets do not exist this binds a null texture, so the effect keeps no
    // earlier image.
    d3dx->SetTexture("g_ReflectionMap", reflectionTexture.get());
  } else if (previous) {
    previous->getD3DXEffect()->SetTexture("g_ReflectionMap", nullptr);
  }
}

void RenderPassReflection::render(Camera* camera) {
  if (useCount == 0 || !sceneGraph || !camera) {
    return;
  }
  const ScopedPerfEvent event(0xFFFF0000, L"RenderPassReflection::render");
  std::vector<BaseObjekt*> list;
  sceneGraph->getRenderList(camera, list, &passPath, false);
  const bool haveImage = areTargetsReady() && renderToSurface && quality != MyQuality::OFF;
  for (BaseObjekt* object : list) {
    // Objects that are not mirror surfaces start no image of their own.
    auto* reflector = dynamic_cast<MirrorSurface*>(object);
    if (!reflector) {
      continue;
    }
    // Set before the compose, because the handler reads texProj while the list is drawn. It is
    // computed even without an image, as the compose runs either way.
    texProj = mirrorTexProj(object->getWorldMatrix(), *camera);
    if (haveImage) {
      drawMirrorImage(*d3d, renderToSurface.get(), reflectionSurface.get(), imageViewport,
                      reflectionPass, *camera, reflector->getWaterPlane());
      // The mirror drawing leaves the device outside a scene, so one is opened again for the
      // compose.
      d3d->getDevice()->BeginScene();
    }
    D3DXVECTOR3 eye;
    camera->getViewPosition(eye);
    setRenderParams(RenderPassParams(nullptr, &eye, true, false, true));
    RenderPass::render(camera);
  }
}

}  // namespace Zelvo
