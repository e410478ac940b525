/*
 * Cuts and scales a texture part into pieces that cover a frame. Both entry points turn away a
 * source without area, set up a Builder and pick its rules by flag; a rule derives scale and
 * offsets from the frame and source sizes and passes its pieces to add, which appends them in
 * drawing order. Offsets run along the frame's axes, so the same rules serve turned and unturned
 * frames. Rules that repeat tiles check their counts first and add nothing when they refuse.
 */
#include "graphics/SpriteQuadBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <graphics/SpriteDrawParams.h>

namespace Zelvo {
namespace {

// How the remainder of a repeated source is cut to whole texels.
enum class Cut { Down, Nearest };

// A count of tiles that a loop may run to: finite and not absurdly large.
bool usableCount(float count) {
  // Callers cast the count to long afterwards, which has no defined result for NaN or infinity, so
  // those must fail here. Negative counts, from mirrored frames, pass by their magnitude.
  return std::isfinite(count) &&
         std::fabs(count) <= static_cast<float>(SpriteQuadBuilder::kMaxPieces);
}

// The offset of a stretched source along its free direction: `extent` is
// the target's signed length there, `drawn` the source's scaled length.
// Front and back swap when the direction is mirrored.
float alignOffset(DWORD flags, float extent, float drawn) {
  // For extent 100 and drawn 60, front gives 0, back 40 and neither flag 20. Mirrored, with -100
  // and -60, front gives -40, back 0 and neither -20. Front wins if both flags are set.
  if (flags & SDP_ALIGN_FRONT) {
    return extent < 0.0f ? extent - drawn : 0.0f;
  }
  if (flags & SDP_ALIGN_BACK) {
    return extent >= 0.0f ? extent - drawn : 0.0f;
  }
  return (extent - drawn) / 2.0f;
}

// Rectangles come from data: their sides are measured and cut in 64 bits.
float side(LONG from, LONG to) {
  return static_cast<float>(std::int64_t{to} - from);
}
LONG offsetBy(LONG base, float texels) {
  // The float must fit 64 bits before the cast; callers pass at most about one source side. The
  // sum is then limited to what a LONG holds.
  const std::int64_t moved = std::int64_t{base} + static_cast<std::int64_t>(texels);
  return static_cast<LONG>(std::clamp<std::int64_t>(moved, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

// Holds references to the frame and the piece list, so both must outlive it. The source must have
// area, since its sides are divisors in most rules.
class Builder {
 public:
  // Adds the pieces to `pieces`.
  Builder(const SpriteFrame& frame, const RECT& source, Cut cut, std::vector<SpritePiece>& pieces)
      : f_(frame),
        source_(source),
        sw_(side(source.left, source.right)),
        sh_(side(source.top, source.bottom)),
        cut_(cut),
        pieces_(pieces) {}

  void clamp(DWORD fx, DWORD fy) {
    // A source of 40 in a frame of 100 starts at 30 centred, or at 60 at the back. A source larger
    // than the frame gets a negative offset and overhangs.
    const float dx = (fx & SDP_ALIGN_BACK) ? f_.width - sw_ : (f_.width - sw_) / 2.0f;
    const float dy = (fy & SDP_ALIGN_BACK) ? f_.height - sh_ : (f_.height - sh_) / 2.0f;
    add(source_, {1.0f, 1.0f}, f_.axisX * dx + f_.axisY * dy);
  }

  // Scaled to fill the width, repeated down the height.
  void stretchNumberDown() {
    // Source 32 x 16 in a frame of 64 x 100: s = 2 and n = 100 / 16 / 2 = 3.125, so three tiles 32
    // high end at 96. The rest is 0.125 * 16 = 2 texels, drawn 4 high, which reaches 100.
    const float s = f_.width / sw_;
    if (s == 0.0f) {
      return;
    }
    const float n = (f_.height / sh_) / s;
    if (!usableCount(n)) {
      return;
    }
    const float whole = std::floor(n);
    const float tile = sh_ * s;
    for (long k = 0; k < static_cast<long>(whole); ++k) {
      add(source_, {s, s}, f_.axisY * (static_cast<float>(k) * tile));
    }
    add(cutBottom(std::floor((n - whole) * sh_)), {s, s}, f_.axisY * (whole * tile));
  }

  // Scaled to fill the height, repeated across the width.
  void stretchNumberAcross() {
    const float s = f_.height / sh_;
    // A frame without height gives scale 0, by which the tile count below would be divided.
    if (s == 0.0f) {
      return;
    }
    const float n = (f_.width / sw_) / s;
    if (!usableCount(n)) {
      return;
    }
    const float whole = std::floor(n);
    const float tile = sw_ * s;
    for (long k = 0; k < static_cast<long>(whole); ++k) {
      add(source_, {s, s}, f_.axisX * (static_cast<float>(k) * tile));
    }
    add(cutRight(std::floor((n - whole) * sw_)), {s, s}, f_.axisX * (whole * tile));
  }

  // The smaller ratio wins, so the whole source fits. Source 32 x 16 in 64 x 100 has ratios 2 and
  // 6.25: it is drawn 64 x 32 and, without an align flag, starts 34 down. Only the free
  // direction's word is asked for alignment. The ratios are compared without sign; the sign
  // returns in the scale to mirror the picture.
  void stretch(DWORD fx, DWORD fy) {
    const float sx = std::fabs(f_.width / sw_);
    const float sy = std::fabs(f_.height / sh_);
    const bool acrossFree = sy < sx;
    const float s = acrossFree ? sy : sx;
    const D3DXVECTOR2 scale(f_.width < 0.0f ? -s : s, f_.height < 0.0f ? -s : s);
    const D3DXVECTOR2 offset = acrossFree ? f_.axisX * alignOffset(fx, f_.width, sw_ * scale.x)
                                          : f_.axisY * alignOffset(fy, f_.height, sh_ * scale.y);
    add(source_, scale, offset);
  }

  void scale() { add(source_, {f_.width / sw_, f_.height / sh_}, {}); }

  bool repeat() {
    const float tilesX = f_.width / sw_;
    const float tilesY = f_.height / sh_;
    // The product bounds the whole grid, with one cut column and one cut row added to the full
    // tiles. Two counts that pass alone could still multiply to billions. Nothing has been added
    // yet, so false means no pieces.
    if (!usableCount(tilesX) || !usableCount(tilesY) ||
        (std::fabs(tilesX) + 1.0f) * (std::fabs(tilesY) + 1.0f) >
            static_cast<float>(SpriteQuadBuilder::kMaxPieces)) {
      return false;
    }
    const long nx = static_cast<long>(tilesX);
    const long ny = static_cast<long>(tilesY);
    // Source 32 x 32 in a frame of 100 x 70: 3.125 and 2.1875 tiles give nx = 3 and ny = 2, a
    // right column 4 texels wide, a bottom row 6 high and a 4 x 6 corner, twelve pieces in all.
    const RECT right = cutRight(remainder(tilesX, nx, sw_));
    const RECT bottom = cutBottom(remainder(tilesY, ny, sh_));
    const RECT corner{source_.left, source_.top, right.right, bottom.bottom};
    for (long i = 0; i < nx; ++i) {
      for (long j = 0; j < ny; ++j) {
        add(source_, {1.0f, 1.0f}, tileAt(i, j));
      }
    }
    for (long j = 0; j < ny; ++j) {
      add(right, {1.0f, 1.0f}, tileAt(nx, j));
    }
    for (long i = 0; i < nx; ++i) {
      add(bottom, {1.0f, 1.0f}, tileAt(i, ny));
    }
    add(corner, {1.0f, 1.0f}, tileAt(nx, ny));
    return true;
  }

  // Scaled across, repeated down.
  bool scaleAcrossRepeatDown() {
    const float tilesY = f_.height / sh_;
    if (!usableCount(tilesY)) {
      return false;
    }
    const long ny = static_cast<long>(tilesY);
    const D3DXVECTOR2 scale(f_.width / sw_, 1.0f);
    for (long j = 0; j < ny; ++j) {
      add(source_, scale, tileAt(0, j));
    }
    // The cut tile is added even when the count is whole; it is then zero texels high.
    add(cutBottom(remainder(tilesY, ny, sh_)), scale, tileAt(0, ny));
    return true;
  }

  // Repeated across, scaled down.
  bool repeatAcrossScaleDown() {
    const float tilesX = f_.width / sw_;
    if (!usableCount(tilesX)) {
      return false;
    }
    const long nx = static_cast<long>(tilesX);
    const D3DXVECTOR2 scale(1.0f, f_.height / sh_);
    for (long i = 0; i < nx; ++i) {
      add(source_, scale, tileAt(i, 0));
    }
    add(cutRight(remainder(tilesX, nx, sw_)), scale, tileAt(nx, 0));
    return true;
  }

 private:
  // The texels left over after `whole` tiles of `side` texels.
  float remainder(float tiles, long whole, float length) const {
    // A rest of 4.6 texels becomes 4 with Down and 5 with Nearest.
    const float texels = (tiles - static_cast<float>(whole)) * length;
    return cut_ == Cut::Down ? std::floor(texels) : std::trunc(texels + 0.5f);
  }
  RECT cutRight(float width) const {
    RECT r = source_;
    r.right = offsetBy(r.left, width);
    return r;
  }
  RECT cutBottom(float height) const {
    RECT r = source_;
    r.bottom = offsetBy(r.top, height);
    return r;
  }
  D3DXVECTOR2 tileAt(long i, long j) const {
    // Multiplied from the index rather than summed tile by tile, so rounding errors do not build
    // up along a row.
    return f_.axisX * (static_cast<float>(i) * sw_) + f_.axisY * (static_cast<float>(j) * sh_);
  }
  void add(const RECT& source, const D3DXVECTOR2& scale, const D3DXVECTOR2& offset) {
    SpritePiece piece;
    piece.source = source;
    // Each piece turns about its own top-left corner by the frame's angle. Neighbours meet without
    // gaps only because their offsets follow axes turned by that same angle, which the frame's
    // maker must ensure.
    piece.rotation = f_.rotation;
    piece.scale = scale;
    piece.translation = f_.origin + offset;
    pieces_.push_back(piece);
  }

  const SpriteFrame& f_;
  RECT source_;
  float sw_;
  float sh_;
  Cut cut_;
  std::vector<SpritePiece>& pieces_;
};

bool hasArea(const RECT& source) {
  // Flipped rectangles are refused as well as empty ones, which keeps both divisors in Builder
  // above 0.
  return source.right > source.left && source.bottom > source.top;
}

}  // namespace

void SpriteQuadBuilder::placePieces(const SpriteFrame& frame, const RECT& source, DWORD fx,
                                    DWORD fy, std::vector<SpritePiece>& pieces) {
  pieces.clear();
  if (!hasArea(source)) {
    return;
  }
  Builder b(frame, source, Cut::Down, pieces);
  if ((fx & SDP_CLAMP) || (fy & SDP_CLAMP)) {
    b.clamp(fx, fy);
  }
  if ((fx & SDP_STRETCH_NUMBER) && (fy & SDP_REPEAT)) {
    b.stretchNumberDown();
  }
  // This pair of flags keeps the stretch rule below from running too; the stretch-number rule
  // above does not.
  const bool across = (fx & SDP_REPEAT) && (fy & SDP_STRETCH_NUMBER);
  if (across) {
    b.stretchNumberAcross();
  }
  if (!across && ((fx & SDP_STRETCH) || (fy & SDP_STRETCH))) {
    b.stretch(fx, fy);
  }
  if ((fx & SDP_SCALE) && (fy & SDP_SCALE)) {
    b.scale();
  } else if ((fx & SDP_REPEAT) && (fy & SDP_REPEAT)) {
    // The result can be ignored: a refused rule has left the list as it was.
    b.repeat();
  } else if ((fx & SDP_SCALE) && (fy & SDP_REPEAT)) {
    b.scaleAcrossRepeatDown();
  } else if ((fx & SDP_REPEAT) && (fy & SDP_SCALE)) {
    b.repeatAcrossScaleDown();
  }
}

SpriteQuadBuilder::Fill SpriteQuadBuilder::fillPieces(const FloatRect& target, const RECT& source,
                                                      DWORD fx, DWORD fy) {
  Fill fill;
  if (!hasArea(source)) {
    fill.fromDraws = true;  // nothing can be drawn, so the answer is false
    return fill;
  }
  SpriteFrame frame;
  frame.origin = {target.left, target.top};
  // Signed: a target whose right lies before its left gives a negative width, which mirrors the
  // scaled rules.
  frame.width = target.right - target.left;
  frame.height = target.bottom - target.top;
  Builder b(frame, source, Cut::Nearest, fill.pieces);
  // Stays true when no rule applies, so fromDraws remains false then.
  bool built = true;
  if ((fx & SDP_CLAMP) || (fy & SDP_CLAMP)) {
    b.clamp(fx, fy);
    fill.fromDraws = true;
  } else if ((fx & SDP_STRETCH) || (fy & SDP_STRETCH)) {
    b.stretch(fx, fy);
    fill.fromDraws = true;
  } else if ((fx & SDP_SCALE) && (fy & SDP_SCALE)) {
    b.scale();
  } else if ((fx & SDP_REPEAT) && (fy & SDP_REPEAT)) {
    built = b.repeat();
  } else if ((fx & SDP_SCALE) && (fy & SDP_REPEAT)) {
    built = b.scaleAcrossRepeatDown();
  } else if ((fx & SDP_REPEAT) && (fy & SDP_SCALE)) {
    built = b.repeatAcrossScaleDown();
  }
  // A rule that refused its input drew nothing and says so.
  fill.fromDraws = fill.fromDraws || !built;
  return fill;
}

}  // namespace Zelvo
