#pragma once
// Turns "fill this rectangle with that part of a texture, as these flag
// words say" into the pieces a sprite renderer draws one by one.
//
// The rectangle is a SpriteFrame: its top-left corner on screen, its two
// axes (turned with the placement) and its signed width and height. The
// two entries follow the two high-level draws of BaseSprite:
// - placePieces (draw): first every applicable rule of the first group
//   (clamp, stretch-number in either direction, stretch), then the first
//   applicable rule of the second group (scale, repeat, scale and repeat
//   mixed); remainders of repeated tiles are cut with rounding down;
// - fillPieces (drawInRect): only the first rule that applies (clamp,
//   stretch, scale, repeat, scale and repeat mixed), remainders rounded to
//   the nearest texel.
// A source without area builds no piece, and neither does a rule whose
// divisor is 0 or that would need more than kMaxPieces pieces.

#include <vector>

#include <graphics/FloatRect.h>
#include <platform/d3dx9/D3DXVector.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

struct SpriteFrame {
  D3DXVECTOR2 origin;
  D3DXVECTOR2 axisX{1.0f, 0.0f};
  D3DXVECTOR2 axisY{0.0f, 1.0f};
  float width = 0.0f;
  float height = 0.0f;
  float rotation = 0.0f;  // radians, given to every piece
};

// Drawn with draw2D, with the texture and colour of the whole: its source
// rectangle at its own size times `scale`, turned by `rotation` about its
// own top-left corner (rotationCenter is always the origin), which lies at
// `translation`.
struct SpritePiece {
  RECT source{};
  float rotation = 0.0f;
  D3DXVECTOR2 rotationCenter;
  D3DXVECTOR2 scale;
  D3DXVECTOR2 translation;
};

class SpriteQuadBuilder {
 public:
  // More pieces than this for one draw are taken for a broken placement.
  static constexpr long kMaxPieces = 1 << 16;

  // The pieces of a draw by placement, in drawing order, into `pieces`
  // (emptied first, its memory kept for the next draw); none when no flag
  // builds one.
  static void placePieces(const SpriteFrame& frame, const RECT& source, DWORD flagsX, DWORD flagsY,
                          std::vector<SpritePiece>& pieces);

  // The pieces of a draw into an unturned rectangle. `fromDraws` tells how
  // the draw answers: with whether its pieces were drawn (clamp, stretch),
  // or true whatever they did (the other rules, and no rule at all).
  struct Fill {
    std::vector<SpritePiece> pieces;
    bool fromDraws = false;
  };
  static Fill fillPieces(const FloatRect& target, const RECT& source, DWORD flagsX, DWORD flagsY);
};

}  // namespace Zelvo
