/*
 * Renders a reflected view into an off-screen image and computes the matrix that projects an image
 * onto a mirroring object. createMirrorTargets supplies the surface and helper that
 * drawMirrorImage needs. drawMirrorImage reflects a copy of the camera and gives that copy's
 * matrix to setMirrorClipPlane, so clipping matches the view being drawn.
 */
#include "render3d/passes/MirrorImage.h"

#include <memory>

#include <graphics/D3DInterface.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <render3d/base/FailedCallLog.h>
#include <render3d/base/PassTargets.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

D3DXMATRIX mirrorTexProj(const D3DXMATRIX& world, const Camera& camera) {
  // Row vectors put the offset in the fourth row. After division by w, x = -1 becomes -0.5 +
  // 0.50048828125 = 0.00048828125; y is not negated, so v grows upward.
  D3DXMATRIX bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f,
                  0.50048828125f, 0.50048828125f, 0.5f, 1.0f);
  D3DXMATRIX result;
  D3DXMatrixMultiply(&result, &world, &camera.getViewProjectionMatrix());
  D3DXMatrixMultiply(&result, &result, &bias);
  return result;
}

void setMirrorClipPlane(IDirect3DDevice9* device, const D3DXPLANE& plane,
                        const D3DXMATRIX& viewProjection) {
  D3DXMATRIX inverse;
  if (!D3DXMatrixInverse(&inverse, nullptr, &viewProjection)) {
    D3DXMatrixIdentity(&inverse);
  }
  D3DXMATRIX toClip;
  // Planes need the inverse transpose of the matrix that moves points. With vertex shaders,
  // Direct3D 9 reads clip planes in clip space.
  D3DXMatrixTranspose(&toClip, &inverse);
  D3DXVECTOR4 clipPlane(plane.a, plane.b, plane.c, plane.d);
  D3DXVec4Transform(&clipPlane, &clipPlane, &toClip);
  device->SetClipPlane(0, &clipPlane.x);
  device->SetRenderState(D3DRS_CLIPPING, TRUE);
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, 1);
}

void drawMirrorImage(D3DInterface& d3d, ID3DXRenderToSurface* target, IDirect3DSurface9* surface,
                     const D3DVIEWPORT9& viewport, RenderPass& pass, const Camera& camera,
                     const D3DXPLANE& plane) {
  IDirect3DDevice9* device = d3d.getDevice();
  const std::unique_ptr<Camera> mirrored(camera.clone());
  mirrored->reflect(plane);
  // Direct3D 9 scenes do not nest, and the helper's BeginScene opens one of its own.
  device->EndScene();
  if (FAILED(target->BeginScene(surface, &viewport))) {
    return;
  }
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
  setMirrorClipPlane(device, plane, mirrored->getViewProjectionMatrix());
  // Reflection reverses triangle winding, so front faces would be culled without this; the second
  // flip restores the mode.
  d3d.flipCullMode();
  D3DXVECTOR3 eye;
  mirrored->getViewPosition(eye);
  pass.setRenderParams(RenderPassParams(nullptr, &eye, true, false, true));
  pass.render(mirrored.get());
  d3d.flipCullMode();
  device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
  target->EndScene(D3DX_FILTER_NONE);
}

bool createMirrorTargets(IDirect3DDevice9* device, UINT side, const MirrorTarget* targets,
                         int count, Retained<ID3DXRenderToSurface>& helper, const wchar_t* method) {
  bool made = true;
  for (int i = 0; i < count && made; ++i) {
    made = createTargetTexture(device, side, side, D3DFMT_X8R8G8B8, *targets[i].texture,
                               *targets[i].surface, method, __LINE__, targets[i].call);
  }
  if (made && FAILED(D3DXCreateRenderToSurface(device, side, side, D3DFMT_X8R8G8B8, TRUE,
                                               D3DFMT_D24X8, helper.out()))) {
    helper.reset();
    logFailedCall(method, __LINE__,
                  L"D3DXCreateRenderToSurface(d3d,texSize,texSize, D3DFMT_X8R8G8B8 "
                  L",true,D3DFMT_D24X8,&m_render2surface)");
    made = false;
  }
  // With a count of 3 and a refusal at index 1, all three pairs are reset, so callers get a full
  // set or none.
  if (!made) {
    for (int i = 0; i < count; ++i) {
      targets[i].surface->reset();
      targets[i].texture->reset();
    }
  }
  return made;
}

}  // namespace Zelvo
