/*
 * Renders one shadow depth map per split of the camera's depth range into surfaces supplied by the
 * caller. The caller sets the surfaces first, which also creates the helper for their size, and
 * then calls render. For each split, render narrows the camera's range, fits the light camera to
 * it, lets the cast pass draw the depth and stores the light matrix. The caller reads the matrices
 * and distances afterwards.
 */
#include "render3d/passes/RenderPassPSSMShadowMap.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <render3d/base/PassTargets.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/passes/RenderPassShadow.h>
#include <render3d/scenegraph/SceneGraph.h>

namespace Zelvo {

namespace {

// The line the log has always named for the helper.
constexpr int kSplitHelperLine = 76;

}  // namespace

RenderPassPSSMShadowMap::RenderPassPSSMShadowMap(const XMLNode* node, const RenderContext& context)
    : RenderPass(node, context),
      castPass(L"", RenderPassTechnique::T_DEPTH, MyQuality::OFF, context) {
  technique = RenderPassTechnique::T_SHADOW;
  castPass.setPassPath({getName(), L"CAST"});
  if (const XMLNode* pssm = node ? node->getChild(L"PSSM") : nullptr) {
    readAttribute(*pssm, L"LIGHTDIST", lightDist);
    readAttribute(*pssm, L"ZMIN_OFFSET", zMinOffset);
    readAttribute(*pssm, L"LIGHT_FOV", lightFov);
    readAttribute(*pssm, L"SPLITS", splitCount);
    readAttribute(*pssm, L"LAMBDA", lambda);
    readAttribute(*pssm, L"TOGGLE_CULL", toggleCull);
  }
  // A negative count is raised to 0, because render turns the number of splits into an unsigned
  // size.
  splitCount = std::max(splitCount, 0);
}

RenderPassPSSMShadowMap::~RenderPassPSSMShadowMap() {
  invalidateTargets();
}

void RenderPassPSSMShadowMap::setSceneGraph(SceneGraph* graph) {
  castPass.setSceneGraph(graph);
  RenderPass::setSceneGraph(graph);
}

void RenderPassPSSMShadowMap::onActiveChanged(const bool& active) {
  if (active) {
    castPass.activate();
  } else {
    castPass.deactivate();
  }
}

// Only a changed side rebuilds the helper; new surfaces of the same side just replace the
// pointers. No references are taken, so the surfaces must stay alive until the last render that
// uses them.
void RenderPassPSSMShadowMap::setSplitSurfaces(const std::vector<IDirect3DSurface9*>& surfaces,
                                               int side) {
  splitSurfaces = surfaces;
  if (side != lastSize) {
    lastSize = side;
    invalidateTargets();
    createTargets();
  }
}

bool RenderPassPSSMShadowMap::makeTargets() {
  // The side is 0 until surfaces are handed over, so an earlier attempt to make the targets fails
  // and render draws nothing.
  if (lastSize <= 0) {
    return false;
  }
  IDirect3DDevice9* device = d3d->getDevice();
  const auto side = static_cast<UINT>(lastSize);
  if (!createSurfaceHelper(device, side, side, D3DFMT_R32F, renderToSurface,
                           L"Zelvo::RenderPassPSSMShadowMap::createRenderToTexture",
                           kSplitHelperLine,
                           L"D3DXCreateRenderToSurface(d3d,m_lastSize,m_lastSize, D3DFMT_R32F "
                           L",true,D3DFMT_D24X8,&m_render2surface)")) {
    return false;
  }
  shadowViewport = squareViewport(device, side);
  return true;
}

void RenderPassPSSMShadowMap::freeTargets() {
  renderToSurface.reset();
}

void RenderPassPSSMShadowMap::render(Camera* camera) {
  const ScopedPerfEvent event(0xFFFF0000, L"RenderPassPSSMShadowMap::render");
  if (useCount == 0 || !sceneGraph || !areTargetsReady() || !camera) {
    return;
  }
  // As many splits as surfaces were handed over this time; the setting
  // stays for the next caller.
  const int splits = std::min(splitCount, static_cast<int>(splitSurfaces.size()));
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Matrices start as identity, so a render that stops at the empty list below still leaves one
  // entry per split. With SPLITS 3 and two surfaces there are two entries.
  splitMatrices.assign(static_cast<std::size_t>(splits), identity);
  std::vector<BaseObjekt*> list;
  {
    const ScopedPerfEvent listEvent(0xFF00FF00, L"m_scenegraph->getRenderList");
    sceneGraph->getRenderList(camera, list, &passPath, true);
  }
  // The list serves only to detect that there is nothing to do; the objects drawn into the maps
  // come from the cast pass. The split distances of an earlier render remain in this case.
  if (list.empty()) {
    return;
  }
  lambda = std::clamp(lambda, 0.0f, 1.0f);
  double sceneNear = 0.0;
  double sceneFar = 0.0;
  camera->getZNearFar(sceneNear, sceneFar);
  D3DXVECTOR3 eye;
  camera->getEyePosition(eye);
  lightCamera.setAspectRatio(1.0f);
  lightCamera.setFOV(lightFov);
  lightCamera.setLookAt(eye);
  lightCamera.setPosition(eye - lightDirection * lightDist);
  lightCamera.setUpVector(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
  // The result has one more entry than there are splits, which is why the loop may read the entry
  // at split + 1.
  splitDistances = RenderPassShadow::computeSplitDistances(
      splits, lambda, static_cast<float>(sceneNear), static_cast<float>(sceneFar));
  IDirect3DDevice9* device = d3d->getDevice();
  {
    const ScopedPerfEvent splitsEvent(0xFFFF0000, L"RenderPassShadow::Splits");
    // No receivers are drawn between the maps, so the caller's scene is closed once around all
    // splits, and the cull mode is flipped once as well.
    device->EndScene();
    if (toggleCull) {
      d3d->flipCullMode();
    }
    for (int i = splits - 1; i >= 0; --i) {
      const auto split = static_cast<std::size_t>(i);
      const float splitNear = splitDistances[split];
      // The extra unit makes neighbouring splits overlap, so no depth falls between two maps.
      // Distances 1, 30.25 and 100 give the ranges 1 to 31.25 and 30.25 to 101.
      const float splitFar = splitDistances[split + 1] + 1.0f;
      camera->setZNearFar(splitNear, splitFar);
      lightCamera.setZNearFar(zMinOffset + splitNear, splitFar);
      // The fit reads the camera's frustum, so the split range must already be set on the camera.
      lightCamera.fitToCameraFrustum(*camera);
      const ScopedPerfEvent mapEvent(0xFFFF0000, L"RenderPassShadow::Shadowmap");
      if (SUCCEEDED(renderToSurface->BeginScene(splitSurfaces[split], &shadowViewport))) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
        D3DXVECTOR3 lightEye;
        lightCamera.getViewPosition(lightEye);
        castPass.setRenderParams(RenderPassParams(nullptr, &lightEye, false, false, true));
        castPass.render(&lightCamera);
        renderToSurface->EndScene(D3DX_FILTER_NONE);
      }
      // Taken after the fit, so the stored matrix is the one the casters of this split were drawn
      // with.
      D3DXMatrixMultiply(&splitMatrices[split], &lightCamera.getViewMatrix(),
                         &lightCamera.getProjectionMatrix());
    }
    if (toggleCull) {
      d3d->flipCullMode();
    }
  }
  // The loop leaves the nearest split's range on the camera, so the caller's range is put back
  // before its scene goes on.
  camera->setZNearFar(sceneNear, sceneFar);
  device->BeginScene();
}

}  // namespace Zelvo
