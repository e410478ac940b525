/*
 * Draws water by first rendering helper images for each water surface and then composing the pass
 * with them. Per surface, render stores the object, the camera and the projection matrix in
 * members, and onEffectChanged copies them into the effects while the sub-passes and the compose
 * run. The mirror image comes first, then at MED and HIGH the depth and refraction images from
 * drawUnderwater, and last the compose. Device scenes are closed and reopened along the way, so
 * the order of these steps matters.
 */
#include "render3d/passes/RenderPassWater.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <render3d/base/PassTargets.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/passes/MirrorImage.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/BaseObjekt.h>
#include <render3d/view/Camera.h>
#include <render3d/view/WaterSurface.h>

namespace Zelvo {

// The sub-passes are built without a name or path; their paths are set in the body from this
// pass's own name, so that each one selects its own set of objects and effects. Only this pass and
// depthPass report to onEffectChanged, as the reflection and refraction effects need no values
// from here.
RenderPassWater::RenderPassWater(const XMLNode* node, const RenderContext& context)
    : RenderPass(node, context),
      reflectionPass(L"", RenderPassTechnique::T_DIFFUSE, MyQuality::OFF, context),
      refractionPass(L"", RenderPassTechnique::T_DIFFUSE, MyQuality::OFF, context),
      depthPass(L"", RenderPassTechnique::T_DEPTH_WATER, MyQuality::OFF, context) {
  technique = RenderPassTechnique::T_DIFFUSE;
  passPath = {getName(), L"WATER"};
  reflectionPass.setPassPath({getName(), L"REFLECTION"});
  refractionPass.setPassPath({getName(), L"REFRACTION"});
  depthPass.setPassPath({getName(), L"DEPTH"});
  D3DXMatrixIdentity(&texProj);
  std::wstring word;
  if (node && readAttribute(*node, L"QUALITY", word)) {
    quality = qualityFromWord(word);
  }
  effectChanged.connect(this, &RenderPassWater::onEffectChanged);
  depthPass.effectChanged.connect(this, &RenderPassWater::onEffectChanged);
}

RenderPassWater::~RenderPassWater() {
  // Done here and not left to the base destructor, where a virtual call would no longer reach this
  // class's freeTargets.
  invalidateTargets();
}

void RenderPassWater::setSceneGraph(SceneGraph* graph) {
  RenderPass::setSceneGraph(graph);
  reflectionPass.setSceneGraph(graph);
  refractionPass.setSceneGraph(graph);
  depthPass.setSceneGraph(graph);
}

// The three sub-passes are private members that nobody else can switch, so they follow this pass's
// state.
void RenderPassWater::onActiveChanged(const bool& active) {
  for (RenderPass* pass : {&reflectionPass, &refractionPass, &depthPass}) {
    if (active) {
      pass->activate();
    } else {
      pass->deactivate();
    }
  }
}

bool RenderPassWater::makeTargets() {
  const std::uint32_t side = screenImageSize(quality, *d3d);
  // Having no images counts as success: a false here would ask for a lower quality. The helper
  // stays empty, which render takes as the sign to compose only.
  if (side == 0) {
    return true;
  }
  const MirrorTarget targets[] = {
      {&reflectionTexture, &reflectionSurface,
       L"d3d.getDevice()->CreateTexture(texSize,texSize,0,D3DUSAGE_AUTOGENMIPMAP "
       L"|D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8 "
       L",D3DPOOL_DEFAULT,&m_reflectionTexture,NULL)"},
      {&refractionTexture, &refractionSurface,
       L"d3d.getDevice()->CreateTexture(texSize,texSize,0,D3DUSAGE_AUTOGENMIPMAP "
       L"|D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8 "
       L",D3DPOOL_DEFAULT,&m_refractionTexture,NULL)"},
      {&depthTexture, &depthSurface,
       L"d3d.getDevice()->CreateTexture(texSize,texSize,0,D3DUSAGE_AUTOGENMIPMAP "
       L"|D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8 ,D3DPOOL_DEFAULT,&m_depthTexture,NULL)"},
  };
  IDirect3DDevice9* device = d3d->getDevice();
  // One helper serves all three images, which works because they share the same side. The count of
  // 3 must match the array above.
  if (!createMirrorTargets(device, side, targets, 3, renderToSurface,
                           L"Zelvo::RenderPassWater::createRenderToTexture")) {
    return false;
  }
  imageViewport = squareViewport(device, side);
  return true;
}

// Render targets live in the default pool, which Direct3D 9 wants released before a device reset,
// so every reference held here is dropped.
void RenderPassWater::freeTargets() {
  reflectionSurface.reset();
  refractionSurface.reset();
  depthSurface.reset();
  reflectionTexture.reset();
  refractionTexture.reset();
  depthTexture.reset();
  renderToSurface.reset();
}

// Hands the current water's values to an effect as it comes into use. The depth effect gets the
// water height, the depth limit and the eye; the compose effect gets the matrix and the images.
// When the compose effect goes and none follows, its textures are set to null, since a D3DX effect
// keeps a reference to them that would outlast freeTargets.
void RenderPassWater::onEffectChanged(RenderPass& pass, Effect* effect, Effect* previous) {
  // currentSurface is set and cleared together with currentWater, so testing one covers both.
  if (&pass == &depthPass && effect && currentWater && currentCamera) {
    ID3DXEffect* d3dx = effect->getD3DXEffect();
    d3dx->SetFloat("g_fWaterHeight", currentWater->getPosition().y);
    d3dx->SetFloat("g_MaxWaterRefracDepth", currentSurface->getMaxRefractDepth());
    D3DXVECTOR3 eye;
    currentCamera->getViewPosition(eye);
    d3dx->SetValue("g_CameraPos", &eye, sizeof eye);
  } else if (&pass == this && effect) {
    ID3DXEffect* d3dx = effect->getD3DXEffect();
    d3dx->SetMatrix("g_TexProj", &texProj);
    d3dx->SetTexture("g_ReflectionMap", reflectionTexture.get());
    d3dx->SetTexture("g_RefractionMap", refractionTexture.get());
    d3dx->SetTexture("g_DepthMap", depthTexture.get());
  } else if (&pass == this && previous) {
    ID3DXEffect* d3dx = previous->getD3DXEffect();
    d3dx->SetTexture("g_ReflectionMap", nullptr);
    d3dx->SetTexture("g_RefractionMap", nullptr);
    d3dx->SetTexture("g_DepthMap", nullptr);
  }
}

void RenderPassWater::render(Camera* camera) {
  if (useCount == 0 || !sceneGraph || !camera) {
    return;
  }
  const ScopedPerfEvent event(0xFFFF0000, L"RenderPassWater::render");
  std::vector<BaseObjekt*> list;
  sceneGraph->getRenderList(camera, list, &passPath, false);
  currentCamera = camera;
  IDirect3DDevice9* device = d3d->getDevice();
  // With quality OFF the targets can be ready without a helper, so both are tested.
  const bool haveImages = areTargetsReady() && renderToSurface;
  for (BaseObjekt* object : list) {
    auto* water = dynamic_cast<WaterSurface*>(object);
    if (!water) {
      continue;
    }
    // These members and texProj must be set before a sub-pass draws, because onEffectChanged reads
    // them during that draw.
    currentWater = object;
    currentSurface = water;
    texProj = mirrorTexProj(object->getWorldMatrix(), *camera);
    if (haveImages && quality != MyQuality::OFF) {
      {
        const ScopedPerfEvent imageEvent(0xFF00FF00, L"RenderPassWater::Reflections");
        drawMirrorImage(*d3d, renderToSurface.get(), reflectionSurface.get(), imageViewport,
                        reflectionPass, *camera, water->getWaterPlane());
      }
      // The scene is reopened here for LOW only. At MED and HIGH drawUnderwater still needs it
      // closed for its own images and reopens it when done, so the compose finds an open scene in
      // either case.
      if (quality == MyQuality::LOW) {
        device->BeginScene();
      }
    }
    if (haveImages && (quality == MyQuality::MED || quality == MyQuality::HIGH)) {
      drawUnderwater(*camera, water->getReversedWaterPlane());
    }
    const ScopedPerfEvent composeEvent(0xFFFFFFFF, L"RenderPassWater::Compose");
    D3DXVECTOR3 eye;
    camera->getViewPosition(eye);
    setRenderParams(RenderPassParams(nullptr, &eye, false, false, true));
    RenderPass::render(camera);
  }
  // The pointers are borrowed for this call only; clearing them keeps a later effect change from
  // reading an object or camera that may be gone.
  currentWater = nullptr;
  currentSurface = nullptr;
  currentCamera = nullptr;
}

// Must be called with no scene open, and leaves one open on return, even if neither image could be
// begun.
void RenderPassWater::drawUnderwater(Camera& camera, const D3DXPLANE& reversedPlane) {
  IDirect3DDevice9* device = d3d->getDevice();
  D3DXVECTOR3 eye;
  camera.getViewPosition(eye);
  {
    const ScopedPerfEvent event(0xFF0000FF, L"RenderPassWater::Depth");
    if (SUCCEEDED(renderToSurface->BeginScene(depthSurface.get(), &imageViewport))) {
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
      // With vertex shaders Direct3D 9 takes clip planes in clip space, hence the view-projection
      // matrix. The reversed plane keeps the opposite side from the one the mirror image keeps.
      setMirrorClipPlane(device, reversedPlane, camera.getViewProjectionMatrix());
      depthPass.setRenderParams(RenderPassParams(nullptr, &eye, false, false, true));
      depthPass.render(&camera);
      renderToSurface->EndScene(D3DX_FILTER_NONE);
    }
  }
  const ScopedPerfEvent event(0xFF00FFFF, L"RenderPassWater::Refraction");
  if (SUCCEEDED(renderToSurface->BeginScene(refractionSurface.get(), &imageViewport))) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    refractionPass.setRenderParams(RenderPassParams(nullptr, &eye, true, false, true));
    refractionPass.render(&camera);
    renderToSurface->EndScene(D3DX_FILTER_NONE);
  }
  device->BeginScene();
  // Clip planes are device state and outlast the images. Left on, they could cut away parts of the
  // water surface and whatever is drawn after it.
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
}

}  // namespace Zelvo
