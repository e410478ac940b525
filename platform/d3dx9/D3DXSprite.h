#pragma once
// Direct3DX's sprite: textured, colour-modulated rectangles collected
// between Begin and End and drawn through the device at Flush and End.
//
//   ID3DXSprite* sprite = nullptr;
//   D3DXCreateSprite(device, &sprite);
//   sprite->Begin(D3DXSPRITE_ALPHABLEND);
//   D3DXVECTOR3 at(10, 20, 0);
//   sprite->Draw(texture, &source, nullptr, &at, 0xFFFFFFFF);   // inside a device scene
//   sprite->End();
//   sprite->Release();
//
// A sprite is the source rectangle at its own size in pixels, its top-left
// corner at (position - centre), taken through the current transform. It
// is sent to the device as two triangles of pre-transformed vertices moved
// by half a pixel up and left, since the device samples at pixel centres:
// an untransformed sprite at integer coordinates therefore covers whole
// pixels and shows texel (x, y) of its source at pixel (position + (x, y)),
// unchanged. Consecutive sprites of one texture make one draw (four
// corners and six indices a sprite), and all of them go to the device in
// one call (platform/d3d9/TextureRun.h; the caller's index buffer stays
// bound); the order of submission is the order on screen.
//
// Begin saves the device's states in a state block (unless
// D3DXSPRITE_DONOTSAVESTATE) and sets the sprite states (unless
// D3DXSPRITE_DONOTMODIFY_RENDERSTATE): no depth or stencil test, no
// culling, no lighting, texture x diffuse for colour and alpha, linear
// filtering with linear mip blending, clamped addressing, no shaders; with
// D3DXSPRITE_ALPHABLEND source-alpha blending and an alpha test that drops
// alpha 0, otherwise neither. States the caller sets after Begin apply to
// the sprites drawn at the next Flush or End; End puts back what Begin
// saved.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMatrix.h>
#include <platform/d3dx9/D3DXVector.h>

constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 0x1;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x2;
// Refused by Begin: sprites are placed on the screen only.
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 0x4;
constexpr DWORD D3DXSPRITE_BILLBOARD = 0x8;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 0x10;
// Accepted: sprites are drawn in the order given, which the sorting would
// only change where sprites overlap.
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 0x20;
// Refused by Begin: sprites carry no depth order of their own.
constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 0x40;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 0x80;
// The sprite holds no reference on the textures it has collected; the
// caller keeps them alive until the next Flush or End.
constexpr DWORD D3DXSPRITE_DO_NOT_ADDREF_TEXTURE = 0x100;

class ID3DXSprite : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0001, 0x0009, {'z', 'e', 'l', 'v', 'o', 'd', '3', 'x'}};

  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual HRESULT GetTransform(D3DXMATRIX* pTransform) = 0;
  // Applies to the sprites drawn after it; identity at creation.
  virtual HRESULT SetTransform(const D3DXMATRIX* pTransform) = 0;
  // Drops the sprites collected so far and what Begin saved; a running
  // Begin stays open, and OnResetDevice prepares the device for it again.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
  // D3DERR_INVALIDCALL while begun already or for a refused flag.
  virtual HRESULT Begin(DWORD Flags) = 0;
  // pSrcRect null: the whole of level 0. pCenter and pPosition null: the
  // origin. A rectangle without area draws nothing. D3DERR_INVALIDCALL
  // without a texture or outside Begin and End.
  virtual HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect,
                       const D3DXVECTOR3* pCenter, const D3DXVECTOR3* pPosition,
                       D3DCOLOR Color) = 0;
  // Draws what was collected; the device must be in a scene. Answers the
  // first failing draw's result; the sprites are gone either way.
  virtual HRESULT Flush() = 0;
  // Flush, then the saved states are put back. D3DERR_INVALIDCALL when not
  // begun.
  virtual HRESULT End() = 0;
};

constexpr IID IID_ID3DXSprite = ID3DXSprite::kIid;

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);
