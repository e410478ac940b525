#pragma once
// Direct3DX's render-to-surface helper: draws a scene into a surface (a
// texture's level, usually) instead of the back buffer, with a depth and
// stencil buffer of its own, and puts the device's targets back afterwards.
//
//   ID3DXRenderToSurface* rts = nullptr;
//   D3DXCreateRenderToSurface(device, 1024, 768, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D24S8, &rts);
//   if (SUCCEEDED(rts->BeginScene(surface, &viewport))) {
//     ... clear and draw ...
//     rts->EndScene(D3DX_FILTER_NONE);
//   }
//
// BeginScene keeps the device's render target 0, depth-stencil surface and
// viewport, binds the surface and the helper's own depth-stencil surface
// (or none, when made without one), sets the viewport and opens a scene;
// EndScene closes the scene and restores the three. The device refuses a
// viewport that reaches past its target; here the part of the asked
// viewport that lies on the surface is used instead, and a viewport wholly
// beside the surface fails. When the device is inside a scene already the
// drawing happens in that scene, which EndScene then leaves open.
//
// The surface must be a render target no larger than the helper's size
// when it has a depth buffer. EndScene's filter is accepted, but lower mip
// levels of the surface's texture are not rebuilt. The depth-stencil
// surface lives in the default pool: OnLostDevice releases it (ending a
// running scene first) and OnResetDevice makes it again.

#include <platform/d3d9/D3D9.h>

struct D3DXRTS_DESC {
  UINT Width;
  UINT Height;
  D3DFORMAT Format;
  BOOL DepthStencil;
  D3DFORMAT DepthStencilFormat;
};

class ID3DXRenderToSurface : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0002, 0x0009, {'z', 'e', 'l', 'v', 'o', 'd', '3', 'x'}};

  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetDesc(D3DXRTS_DESC* pDesc) = 0;
  // pViewport null: the whole surface. D3DERR_INVALIDCALL while a scene of
  // this helper is open, or for a surface or viewport it cannot use.
  virtual HRESULT BeginScene(IDirect3DSurface9* pSurface, const D3DVIEWPORT9* pViewport) = 0;
  // D3DERR_INVALIDCALL without an open scene.
  virtual HRESULT EndScene(DWORD MipFilter) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

constexpr IID IID_ID3DXRenderToSurface = ID3DXRenderToSurface::kIid;

// Width and Height must not be 0. With DepthStencil the depth-stencil
// surface is made at once, and a failure to make it is the answer.
HRESULT D3DXCreateRenderToSurface(IDirect3DDevice9* pDevice, UINT Width, UINT Height,
                                  D3DFORMAT Format, BOOL DepthStencil, D3DFORMAT DepthStencilFormat,
                                  ID3DXRenderToSurface** ppRenderToSurface);
