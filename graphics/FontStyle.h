#pragma once
// A named text style: the text colour and, optionally, a second colour
// drawn underneath as a drop shadow or as a halo of offset copies.
//
// From a "FONTSTYLE" node of the font file:
//   <FONTSTYLE NAME="PauseText" COLOR_VG="FFFFFFFF" COLOR_HG="80000000"
//              DRAW_HG="1" SAMPLES="8" RINGS="2" RADIUS="2" SHADOW="1 2"/>
// Colours are hexadecimal AARRGGBB (a "0x" prefix is allowed), each byte
// divided by 255. "SHADOW" lists x and then y (one value sets both); a
// child "SHADOW" node's "X" and "Y" override them.
//
// Every text is drawn in passes (getPasses): with DRAW_HG, a shadow copy
// when SAMPLES is below 1, and, for SAMPLES directions of RINGS rings each,
// copies around the shadow point up to RADIUS away, all in the halo colour;
// then the text itself in the text colour, on top.
//
// A style made without colours (the default constructor, or a node without
// "COLOR_VG" or "COLOR_HG") draws opaque white text over an opaque black
// halo, so that a missing colour shows as plain readable text.

#include <vector>

#include <core/NamedObject.h>
#include <platform/d3d9/D3DBaseTypes.h>
#include <platform/d3dx9/D3DXColor.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class XMLNode;

// The whole text drawn once, moved by an offset in pixels, in one colour.
struct FontPass {
  int x = 0;
  int y = 0;
  D3DCOLOR colour = 0;

  // `rect` moved by the offset, its edges kept in LONG's range.
  RECT moved(const RECT& rect) const;
};

class FontStyle : public NamedObject {
 public:
  // More directions or rings than this are taken for broken data.
  static constexpr int kMaxHaloSteps = 256;

  FontStyle();
  FontStyle(const FontStyle& other);
  explicit FontStyle(const XMLNode* node);
  // The other's name and every field.
  FontStyle& operator=(const FontStyle& other);
  ~FontStyle() override = default;

  // `out` becomes a copy of `a` whose colours, shadow offset, radius,
  // samples and rings lie at t between a and b (t not clamped); the halo is
  // on when either has it.
  static void interpolate(FontStyle& out, const FontStyle& a, const FontStyle& b, float t);

  // A colour as drawn: each channel 255 at 1 or more, 0 at 0 or less,
  // otherwise value * 255 + 0.5 truncated.
  static D3DCOLOR toColour(const D3DXCOLOR& colour);

  // The passes that draw a text in this style, in drawing order. A SAMPLES
  // or RINGS whose whole part is 0 draws no halo direction or ring.
  std::vector<FontPass> getPasses() const;

  D3DXCOLOR colorVG{1.0f, 1.0f, 1.0f, 1.0f};  // text
  D3DXCOLOR colorHG{0.0f, 0.0f, 0.0f, 1.0f};  // halo or shadow
  bool drawHG = false;
  float radius = 0.0f;
  float samples = 0.0f;
  float rings = 0.0f;
  float shadowX = 0.0f;
  float shadowY = 0.0f;

 private:
  void copyFieldsFrom(const FontStyle& other);
  void addHalo(std::vector<FontPass>& passes, D3DCOLOR colour) const;
};

}  // namespace Zelvo
