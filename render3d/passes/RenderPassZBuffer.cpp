/*
 * Renders linear depth into a 16-bit target and turns screen positions into world points from it.
 * render redraws the target and remembers the matrices it used; getDepthImage copies the target to
 * system memory when it is newer; screenToWorld runs both and rebuilds the point from the depth
 * and the remembered matrices. copyDirty links the steps: a redraw sets it, a copy clears it.
 */
#include "render3d/passes/RenderPassZBuffer.h"

#include <cstring>

#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <platform/win32/Clock.h>
#include <render3d/base/PassTargets.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace {

constexpr const wchar_t* kZBufferMethod = L"Zelvo::RenderPassZBuffer::createRenderToTexture";
// The lines the log has always named for the two calls.
constexpr int kZBufferTextureLine = 59;
constexpr int kZBufferHelperLine = 66;

}  // namespace

RenderPassZBuffer::RenderPassZBuffer(const RenderContext& context)
    : RenderPass(L"ZBUFFER", RenderPassTechnique::T_DEPTH_LINEAR, MyQuality::HIGH, context),
      depthCopy(d3d->getTextureContext()) {
  everyFrame = 1;
  // In milliseconds, as render compares it with GetTickCount differences.
  everyTick = 250;
  D3DXMatrixIdentity(&lastProjection);
  D3DXMatrixIdentity(&lastViewInverse);
  effectChanged.connect(this, &RenderPassZBuffer::onEffectChanged);
}

RenderPassZBuffer::~RenderPassZBuffer() {
  invalidateTargets();
}

bool RenderPassZBuffer::makeTargets() {
  const std::uint32_t side = screenImageSize(quality, *d3d);
  if (side == 0) {
    return true;
  }
  IDirect3DDevice9* device = d3d->getDevice();
  if (!createTargetTexture(device, side, side, D3DFMT_L16, depthTexture, depthSurface,
                           kZBufferMethod, kZBufferTextureLine,
                           L"d3d.getDevice()->CreateTexture(texSize,texSize,0,"
                           L"D3DUSAGE_AUTOGENMIPMAP |D3DUSAGE_RENDERTARGET, D3DFMT_L16 "
                           L",D3DPOOL_DEFAULT,&m_depthTexture,NULL)") ||
      !createSurfaceHelper(device, side, side, D3DFMT_L16, renderToSurface, kZBufferMethod,
                           kZBufferHelperLine,
                           L"D3DXCreateRenderToSurface(d3d,texSize,texSize,D3DFMT_L16,true,"
                           L"D3DFMT_D24X8,&m_render2surface)")) {
    return false;
  }
  depthViewport = squareViewport(device, side);
  // GetRenderTargetData needs a system-memory surface of the target's exact size and format, so
  // side and format must match the texture above.
  depthCopy.create(side, side, 1, 0, D3DFMT_L16, D3DPOOL_SYSTEMMEM);
  copyDirty = true;
  return true;
}

// depthCopy is left alone: it is in system memory and does not stand in the way of a device reset.
void RenderPassZBuffer::freeTargets() {
  depthSurface.reset();
  depthTexture.reset();
  renderToSurface.reset();
}

void RenderPassZBuffer::onEffectChanged(RenderPass& pass, Effect* effect, Effect* /*previous*/) {
  if (&pass == this && effect) {
    effect->getD3DXEffect()->SetValue("g_depth", depthRange, sizeof depthRange);
  }
}

// Unlike the to-texture pass it closes no scene for its caller, so it must be called outside
// BeginScene and EndScene.
void RenderPassZBuffer::render(Camera* camera) {
  if (!areTargetsReady() || !depthSurface || !camera || !sceneGraph) {
    return;
  }
  const std::uint32_t now = GetTickCount();
  const bool unchanged =
      rendered &&
      std::memcmp(&camera->getProjectionMatrix(), &lastProjection, sizeof lastProjection) == 0 &&
      std::memcmp(&camera->getViewInverseMatrix(), &lastViewInverse, sizeof lastViewInverse) == 0;
  // A changed camera redraws at once; the interval only limits redraws for an unchanged one. The
  // unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32.
  if (!forceRender && unchanged && now - lastTick < everyTick && everyFrame != 0) {
    return;
  }
  double zNear = 0.0;
  double zFar = 0.0;
  camera->getZNearFar(zNear, zFar);
  // Set before the draw, since onEffectChanged passes the range to the effect during it.
  depthRange[0] = static_cast<float>(zNear);
  depthRange[1] = static_cast<float>(zFar);
  copyDirty = true;
  std::vector<BaseObjekt*> visible;
  sceneGraph->getVisibleObjects(camera, visible);
  setRenderParams(RenderPassParams(&visible, nullptr, true, false, true));
  if (SUCCEEDED(renderToSurface->BeginScene(depthSurface.get(), &depthViewport))) {
    // White reads back as depth 1, so a pixel that no object covers lies at the far distance.
    d3d->getDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
    RenderPass::render(camera);
    renderToSurface->EndScene(D3DX_FILTER_NONE);
  }
  lastViewInverse = camera->getViewInverseMatrix();
  lastProjection = camera->getProjectionMatrix();
  lastTick = now;
  rendered = true;
}

Texture2D& RenderPassZBuffer::getDepthImage() {
  if (copyDirty && areTargetsReady() && depthSurface && depthCopy.getD3DTexture()) {
    // Cleared before the signal, so a handler that calls getDepthImage gets this copy and does not
    // start another round. Reading a target back makes the CPU wait for the GPU, which is why it
    // happens only on request.
    copyDirty = false;
    Retained<IDirect3DSurface9> copy;
    if (SUCCEEDED(depthCopy.getD3DTexture()->GetSurfaceLevel(0, copy.out()))) {
      d3d->getDevice()->GetRenderTargetData(depthSurface.get(), copy.get());
    }
    depthImageUpdated.emit(depthCopy);
  }
  return depthCopy;
}

bool RenderPassZBuffer::screenToWorld(D3DXVECTOR3& out, Camera* camera, const D3DXVECTOR2& screen,
                                      int mode) {
  if (!camera) {
    return false;
  }
  if (mode >= 0) {
    // The force flag is put back afterwards, so a forced pick does not force later renders.
    const bool wasForced = forceRender;
    forceRender = mode > 0;
    render(camera);
    forceRender = wasForced;
  }
  D3DXCOLOR depth;
  if (!getDepthImage().readPixelUV(depth, screen.x, screen.y)) {
    return false;
  }
  // The rows of an inverse view matrix are the camera's right, up and forward axes and its
  // position in world space. They come from the last render, to fit the image being read.
  const D3DXVECTOR3 right(lastViewInverse._11, lastViewInverse._12, lastViewInverse._13);
  const D3DXVECTOR3 up(lastViewInverse._21, lastViewInverse._22, lastViewInverse._23);
  const D3DXVECTOR3 forward(lastViewInverse._31, lastViewInverse._32, lastViewInverse._33);
  const D3DXVECTOR3 eye(lastViewInverse._41, lastViewInverse._42, lastViewInverse._43);
  // Maps 0..1 to -1..1 and undoes the projection scale. The centre (0.5, 0.5) gives plain forward;
  // u = 0.75 with _11 = 2 gives 0.5 / 2 = 0.25 of right. v is negated because it grows downwards.
  D3DXVECTOR3 direction = right * ((2.0f * screen.x - 1.0f) / lastProjection._11) +
                          up * (-(2.0f * screen.y - 1.0f) / lastProjection._22) + forward;
  D3DXVec3Normalize(&direction, &direction);
  double zNear = 0.0;
  double zFar = 0.0;
  camera->getZNearFar(zNear, zFar);
  // Depth 0..1 spans near to far: with 1 and 1001, a depth of 0.5 gives a distance of 501.
  const auto distance = static_cast<float>(zNear + (zFar - zNear) * depth.r);
  out = eye + direction * distance;
  return true;
}

}  // namespace Zelvo
