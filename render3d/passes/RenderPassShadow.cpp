/*
 * Draws shadowed objects by splitting the camera's depth range and handling the splits one after
 * another. For each split, render fills the single shadow map from a light camera fitted to that
 * range, computes the matrix from camera view space to the light, and draws the receivers clipped
 * to the split. The map is reused, so a split must be composed before the next one is rendered.
 * The camera's near and far planes change along the way and are restored before render returns.
 */
#include "render3d/passes/RenderPassShadow.h"

#include <algorithm>
#include <cmath>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <render3d/base/PassTargets.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/scenegraph/SceneGraph.h>

namespace Zelvo {

namespace {

constexpr const wchar_t* kShadowMethod = L"Zelvo::RenderPassShadow::createRenderToTexture";
// The lines the log has always named for the two calls.
constexpr int kShadowTextureLine = 126;
constexpr int kShadowHelperLine = 132;

// Doubling the side takes four times the memory: at 4 bytes per R32F texel the top level needs 4
// MiB for 1024, 16 MiB for 2048 and 64 MiB for 4096. OFF also falls into the default, but
// makeTargets returns before asking.
std::uint32_t shadowMapSide(MyQuality quality) {
  switch (quality) {
    case MyQuality::MED:
      return 2048;
    case MyQuality::HIGH:
      return 4096;
    default:
      return 1024;
  }
}

}  // namespace

// The pass itself draws the receivers and the inner pass the casters, so each gets its own path
// under the same name. The effect handler is connected last, when the matrix it hands out is
// initialised.
RenderPassShadow::RenderPassShadow(const XMLNode* node, const RenderContext& context)
    : RenderPass(node, context),
      castPass(L"", RenderPassTechnique::T_DEPTH, MyQuality::OFF, context) {
  technique = RenderPassTechnique::T_SHADOW;
  passPath = {getName(), L"RECEIVE"};
  castPass.setPassPath({getName(), L"CAST"});
  D3DXMatrixIdentity(&viewToLightProj);
  if (node) {
    std::wstring word;
    if (readAttribute(*node, L"SHADOW_QUALITY", word)) {
      quality = qualityFromWord(word);
    }
    double zoom = 0.0;
    if (readAttribute(*node, L"SHADOWCAMERA_ZOOM", zoom)) {
      shadowCamera.setZoom(zoom);
    }
    double dist = 0.0;
    if (readAttribute(*node, L"SHADOWCAMERA_DIST", dist)) {
      shadowCamera.setDist(dist);
    }
    if (const XMLNode* pssm = node->getChild(L"PSSM")) {
      readAttribute(*pssm, L"ENABLE", pssmEnable);
      readAttribute(*pssm, L"LIGHTDIST", lightDist);
      readAttribute(*pssm, L"ZMIN_OFFSET", zMinOffset);
      readAttribute(*pssm, L"LIGHT_FOV", lightFov);
      readAttribute(*pssm, L"SPLITS", splitCount);
      readAttribute(*pssm, L"LAMBDA", lambda);
    }
  }
  splitCount = std::max(splitCount, 0);
  effectChanged.connect(this, &RenderPassShadow::onEffectChanged);
}

RenderPassShadow::~RenderPassShadow() {
  invalidateTargets();
}

// Blends logarithmic spacing (lambda 1) with even spacing (lambda 0). For two splits, lambda 0.5,
// near 1 and far 100, the middle is 0.5 * 10 + 0.5 * 50.5 = 30.25, giving 1, 30.25, 100. The near
// distance must be above 0, because the logarithmic part divides by it.
std::vector<float> RenderPassShadow::computeSplitDistances(int splits, float lambdaValue,
                                                           float zNear, float zFar) {
  const int n = std::max(splits, 0);
  const float l = std::clamp(lambdaValue, 0.0f, 1.0f);
  std::vector<float> d(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    d[static_cast<std::size_t>(i)] =
        l * zNear * std::pow(zFar / zNear, t) + (1.0f - l) * (zNear + t * (zFar - zNear));
  }
  // The ends are written outright, so they match the camera's range without rounding error. With 0
  // splits the vector has a single entry, which ends up as the far distance.
  d.front() = zNear;
  d.back() = zFar;
  return d;
}

void RenderPassShadow::setSceneGraph(SceneGraph* graph) {
  castPass.setSceneGraph(graph);
  RenderPass::setSceneGraph(graph);
}

void RenderPassShadow::onActiveChanged(const bool& active) {
  if (active) {
    castPass.activate();
  } else {
    castPass.deactivate();
  }
}

bool RenderPassShadow::makeTargets() {
  // OFF succeeds without making anything, which is why render also tests the quality and the
  // helper before using the shadow path.
  if (quality == MyQuality::OFF) {
    return true;
  }
  const std::uint32_t side = shadowMapSide(quality);
  IDirect3DDevice9* device = d3d->getDevice();
  if (!createTargetTexture(
          device, side, side, D3DFMT_R32F, shadowTexture, shadowSurface, kShadowMethod,
          kShadowTextureLine,
          L"d3d.getDevice()->CreateTexture(ShadowSize,ShadowSize,0,D3DUSAGE_AUTOGENMIPMAP "
          L"|D3DUSAGE_RENDERTARGET,D3DFMT_R32F,D3DPOOL_DEFAULT,&m_shadowTexture,NULL)") ||
      !createSurfaceHelper(device, side, side, D3DFMT_R32F, renderToSurface, kShadowMethod,
                           kShadowHelperLine,
                           L"D3DXCreateRenderToSurface(d3d,ShadowSize,ShadowSize, D3DFMT_R32F "
                           L",true,D3DFMT_D24X8,&m_render2surface)")) {
    return false;
  }
  shadowViewport = squareViewport(device, side);
  return true;
}

void RenderPassShadow::freeTargets() {
  shadowTexture.reset();
  shadowSurface.reset();
  renderToSurface.reset();
}

// Runs during the compose whenever an effect is taken up, so it hands over the matrix of the split
// being drawn at that moment.
void RenderPassShadow::onEffectChanged(RenderPass& pass, Effect* effect, Effect* /*previous*/) {
  if (&pass != this || !effect) {
    return;
  }
  ID3DXEffect* d3dx = effect->getD3DXEffect();
  d3dx->SetMatrix("g_ViewToLightProj", &viewToLightProj);
  d3dx->SetTexture("g_ShadowTexture", shadowTexture.get());
}

void RenderPassShadow::render(Camera* camera) {
  const ScopedPerfEvent event(0xFFFF0000, L"RenderPassShadow::render");
  if (useCount == 0 || !sceneGraph || !camera) {
    return;
  }
  // Without a shadow map the objects are still drawn, unshadowed. The technique is switched only
  // for this one render and set back, as the other path relies on T_SHADOW.
  if (!areTargetsReady() || quality == MyQuality::OFF || !renderToSurface) {
    technique = RenderPassTechnique::T_DIFFUSE;
    setRenderParams(RenderPassParams(nullptr, nullptr, true, false, true));
    RenderPass::render(camera);
    technique = RenderPassTechnique::T_SHADOW;
    return;
  }
  std::vector<BaseObjekt*> receivers;
  {
    const ScopedPerfEvent listEvent(0xFF00FF00, L"m_scenegraph->getRenderList");
    sceneGraph->getRenderList(camera, receivers, &passPath, true);
  }
  // Returning here is possible without cleanup, since the camera's range has not been touched yet.
  if (receivers.empty()) {
    return;
  }
  // The list is copied into the parameters, so all splits draw the same receivers without asking
  // the scene graph again.
  setRenderParams(RenderPassParams(&receivers, nullptr, true, false, true));
  double sceneNear = 0.0;
  double sceneFar = 0.0;
  camera->getZNearFar(sceneNear, sceneFar);
  placeLightCamera(*camera);
  const std::vector<float> d = computeSplitDistances(
      splitCount, lambda, static_cast<float>(sceneNear), static_cast<float>(sceneFar));
  IDirect3DDevice9* device = d3d->getDevice();
  {
    const ScopedPerfEvent splitsEvent(0xFFFF0000, L"RenderPassShadow::Splits");
    // Goes from the farthest split to the nearest, so where the ranges overlap by the extra unit,
    // the nearer split is drawn later.
    for (int i = splitCount - 1; i >= 0; --i) {
      const auto split = static_cast<std::size_t>(i);
      renderShadowMap(*camera, d[split], d[split + 1] + 1.0f);
      D3DXMATRIX lightViewProjection;
      D3DXMatrixMultiply(&lightViewProjection, &lightCamera.getViewMatrix(),
                         &lightCamera.getProjectionMatrix());
      // D3DX matrices apply from left to right: a position in camera view space goes to world
      // space, then to the light's view and its projection. It must be ready before the compose,
      // when the handler uploads it.
      D3DXMatrixMultiply(&viewToLightProj, &camera->getViewInverseMatrix(), &lightViewProjection);
      setSplitClipPlanes(*camera, sceneNear, sceneFar);
      {
        const ScopedPerfEvent composeEvent(0xFFFF0000, L"RenderPassShadow::Compose");
        RenderPass::render(camera);
      }
      // The planes are switched off before the next split's casters and before later passes, which
      // they would otherwise cut.
      device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
      device->SetRenderState(D3DRS_CLIPPING, FALSE);
    }
  }
  camera->setZNearFar(sceneNear, sceneFar);
}

// Done once per render, as the light's place depends only on the camera's eye; range and fit
// follow for each split. The light stands lightDist from the eye along the sun's direction and
// looks back at it, so it moves with the camera.
void RenderPassShadow::placeLightCamera(Camera& camera) {
  D3DXVECTOR3 eye;
  camera.getEyePosition(eye);
  lightCamera.setAspectRatio(1.0f);
  lightCamera.setFOV(lightFov);
  lightCamera.setLookAt(eye);
  lightCamera.setPosition(eye + sceneGraph->getSunLightSystem().getLightDirection() * lightDist);
  lightCamera.setUpVector(D3DXVECTOR3(0.0f, 1.0f, 0.0f));
}

// Closes the caller's scene for the helper's own and opens it again for the compose, even if the
// helper could not begin. The camera is left with the split's range on purpose: setSplitClipPlanes
// reads its frustum next.
void RenderPassShadow::renderShadowMap(Camera& camera, float splitNear, float splitFar) {
  IDirect3DDevice9* device = d3d->getDevice();
  device->EndScene();
  camera.setZNearFar(splitNear, splitFar);
  // The offset moves only the light's near plane: with an offset of 1000 and a split from 30.25 to
  // 101, the light camera is given 1030.25 and 101 before the fit.
  lightCamera.setZNearFar(zMinOffset + splitNear, splitFar);
  lightCamera.fitToCameraFrustum(camera);
  {
    const ScopedPerfEvent event(0xFFFF0000, L"RenderPassShadow::Shadowmap");
    if (SUCCEEDED(renderToSurface->BeginScene(shadowSurface.get(), &shadowViewport))) {
      // White stores 1.0 in the map, the farthest depth, so texels without a caster shadow
      // nothing.
      device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
      // Flipped for the casters and flipped back inside the same branch, so the two calls stay
      // paired when the helper fails to begin.
      d3d->flipCullMode();
      D3DXVECTOR3 lightEye;
      lightCamera.getViewPosition(lightEye);
      castPass.setRenderParams(RenderPassParams(nullptr, &lightEye, false, false, true));
      castPass.render(&lightCamera);
      d3d->flipCullMode();
      renderToSurface->EndScene(D3DX_FILTER_NONE);
    }
  }
  device->BeginScene();
}

// Limits the receivers to the split through clip planes instead of the projection, so all splits
// are drawn with the scene's full range and their depth values stay comparable.
void RenderPassShadow::setSplitClipPlanes(Camera& camera, double sceneNear, double sceneFar) {
  D3DXPLANE planes[2];
  camera.getFrustumPlane(planes[0], 4);
  camera.getFrustumPlane(planes[1], 5);
  // The order matters: the planes above come from the split's frustum, while the matrix below must
  // belong to the full range the receivers are drawn with.
  camera.setZNearFar(sceneNear, sceneFar);
  D3DXMATRIX toClip;
  // Planes transform by the inverse transpose of the matrix that transforms points. The result is
  // in clip space, which is where Direct3D 9 expects clip planes when a vertex shader is active.
  D3DXMatrixTranspose(&toClip, &camera.getViewProjectionInverseMatrix());
  IDirect3DDevice9* device = d3d->getDevice();
  for (DWORD i = 0; i < 2; ++i) {
    D3DXVECTOR4 plane(planes[i].a, planes[i].b, planes[i].c, planes[i].d);
    D3DXVec4Transform(&plane, &plane, &toClip);
    device->SetClipPlane(i, &plane.x);
  }
  device->SetRenderState(D3DRS_CLIPPING, TRUE);
  // The value is a bit mask: 3 enables planes 0 and 1, the two set above.
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3);
}

}  // namespace Zelvo
