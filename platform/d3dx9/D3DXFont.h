#pragma once
// Direct3DX's font: text drawn as glyph sprites, rasterised with FreeType.
//
//   ID3DXFont* font = nullptr;
//   D3DXCreateFontW(device, 15, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
//                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial", &font);
//   sprite->Begin(D3DXSPRITE_ALPHABLEND);
//   RECT box{10, 10, 200, 60};
//   font->DrawTextW(sprite, L"Hallo", -1, &box, DT_CENTER | DT_VCENTER, 0xFFFFFFFF);
//   sprite->End();
//   RECT extent{0, 0, 200, 0};
//   int height = font->DrawTextW(nullptr, L"Hallo Welt", -1, &extent, DT_CALCRECT | DT_WORDBREAK,
//   0);
//
// The face is found by name as FontFaceResolver.h describes ("Arial"
// becomes a metric-compatible installed family); a name nothing answers to
// fails with D3DXERR_INVALIDDATA. Height and width follow GDI's font
// request (FontRasterizer.h); a weight of 600 or more is bold.
//
// DrawTextW lays the text out (TextLayout.h) and hands each glyph to the
// sprite as one Draw from the font's glyph pages, coloured by the colour,
// at whole pixels; with a null sprite the font draws through a sprite of
// its own, begun with D3DXSPRITE_ALPHABLEND. Characters are UTF-16 code
// units, surrogate pairs drawn as one character; tabs advance like blanks.
// Without DT_NOCLIP glyphs are cut at the rectangle. DT_CALCRECT draws
// nothing: the rectangle keeps its left and top, its right becomes left
// plus the widest line and its bottom top plus the lines' height, whatever
// the alignment. The answer is the height of the text (lines times the
// font's line height), 0 for no text or a failure. A null rectangle is an
// empty one at the origin, drawn without clipping.
//
// The glyph pages live in the managed pool, so the font needs nothing on
// device loss and reset. A batch that has not been flushed does not own
// the textures of its glyphs, so a font going away flushes the last sprite
// it drew into.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXSprite.h>
#include <platform/win32/Gdi.h>

// DrawText format flags.
constexpr DWORD DT_TOP = 0x0;
constexpr DWORD DT_LEFT = 0x0;
constexpr DWORD DT_CENTER = 0x1;
constexpr DWORD DT_RIGHT = 0x2;
constexpr DWORD DT_VCENTER = 0x4;
constexpr DWORD DT_BOTTOM = 0x8;
constexpr DWORD DT_WORDBREAK = 0x10;
constexpr DWORD DT_SINGLELINE = 0x20;
constexpr DWORD DT_NOCLIP = 0x100;
constexpr DWORD DT_CALCRECT = 0x400;

struct D3DXFONT_DESCW {
  INT Height;
  UINT Width;
  UINT Weight;
  UINT MipLevels;
  BOOL Italic;
  BYTE CharSet;
  BYTE OutputPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  WCHAR FaceName[LF_FACESIZE];
};

class ID3DXFont : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x00F0, 0x0009, {'z', 'e', 'l', 'v', 'o', 'd', '3', 'x'}};

  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  // The request the font was made with; the face name as asked.
  virtual HRESULT GetDescW(D3DXFONT_DESCW* pDesc) = 0;
  // Count -1: up to the terminating zero.
  virtual INT DrawTextW(ID3DXSprite* pSprite, LPCWSTR pString, INT Count, LPRECT pRect,
                        DWORD Format, D3DCOLOR Color) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;
};

constexpr IID IID_ID3DXFont = ID3DXFont::kIid;

// D3DERR_INVALIDCALL without a device, out pointer or face name, or for a
// size the font refuses (FontRasterizer::kMaxPixels); D3DXERR_INVALIDDATA
// when no face answers to the name or it cannot be read.
HRESULT D3DXCreateFontW(IDirect3DDevice9* pDevice, INT Height, UINT Width, UINT Weight,
                        UINT MipLevels, BOOL Italic, DWORD CharSet, DWORD OutputPrecision,
                        DWORD Quality, DWORD PitchAndFamily, LPCWSTR pFaceName, ID3DXFont** ppFont);
