#pragma once
// What the water and reflection passes share: the projection of the
// scene camera's image onto a mirroring object, the clip plane that keeps
// only one side of its plane, and the reflection image drawn from a
// camera mirrored about the plane.

#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>

namespace Zelvo {

class Camera;
class D3DInterface;
class RenderPass;

// world x the camera's view-projection x the bias from clip space to
// texture coordinates (with half a texel of a 1024 image added).
D3DXMATRIX mirrorTexProj(const D3DXMATRIX& world, const Camera& camera);

// User clip plane 0 from a world-space plane, for draws through
// `viewProjection`; clipping on, plane 0 enabled.
void setMirrorClipPlane(IDirect3DDevice9* device, const D3DXPLANE& plane,
                        const D3DXMATRIX& viewProjection);

// Draws `pass` from a copy of `camera` mirrored about `plane` into
// `surface`, keeping what lies above the plane, with the culling flipped.
// The device's scene is ended first and stays ended.
void drawMirrorImage(D3DInterface& d3d, ID3DXRenderToSurface* target, IDirect3DSurface9* surface,
                     const D3DVIEWPORT9& viewport, RenderPass& pass, const Camera& camera,
                     const D3DXPLANE& plane);

// Makes `count` X8R8G8B8 images of `side` texels and the helper that draws
// into them, logging each failure under `method`; on failure releases what
// was made and answers false.
struct MirrorTarget {
  Retained<IDirect3DTexture9>* texture;
  Retained<IDirect3DSurface9>* surface;
  const wchar_t* call;  // the creation as the log names it
};
bool createMirrorTargets(IDirect3DDevice9* device, UINT side, const MirrorTarget* targets,
                         int count, Retained<ID3DXRenderToSurface>& helper, const wchar_t* method);

}  // namespace Zelvo
