#pragma once
// Where a window sits inside its parent and how big it is, in parts relative
// to the parent plus pixels, so that the window follows its parent when the
// parent (or the display) changes size. Optionally one extent follows the
// other by an aspect rule; the anchor says which edge stays put when it does.

#include <cstdint>

#include <graphics/FloatRect.h>
#include <gui/GUIRectParams.h>

namespace Zelvo {

class GUIWindow;

class GUIRect {
 public:
  // Anchor bits: one vertical and one horizontal edge; kAnchorSize marks the
  // size slot while a "GUIRECT" node is read.
  enum Anchor : std::uint32_t {
    kAnchorTop = 1,
    kAnchorMiddle = 2,
    kAnchorBottom = 4,
    kAnchorLeft = 8,
    kAnchorCenter = 16,
    kAnchorRight = 32,
    kAnchorSize = 64,
  };
  // Which parts follow a blend (GUIRect::interpolate).
  enum Part : int {
    kPartPosition = 1,
    kPartSize = 2,
    kPartAspect = 4,
    kAllParts = 7,
  };

  GUIRectParams& getPosParams() { return pos; }
  GUIRectParams& getSizeParams() { return size; }

  // A "GUIRECT" node: "PARAMS_X"/"PARAMS_Y" ("AS_VERH" switches the aspect
  // rule on, anything else off), a "PARAMS" child for the aspect rule, and
  // up to two placement children: two edges ("POS_TL" and "POS_BR") or an
  // edge and a "SIZE". Further placement children are left out with a
  // warning. Position and size are always derived anew from the two.
  void load(const XMLNode& node);

  // The rectangle inside `parent`, aspect rules applied; a reversed extent
  // collapses to its midpoint.
  FloatRect calcScreenRect(const FloatRect& parent) const;
  // `size` with its pixel parts corrected by what the aspect rules add or
  // take away inside `reference` (the screen rectangle of the window that
  // arranges this one); layout managers dock by it.
  GUIRectParams getEffectiveSize(const FloatRect& reference) const;
  // The same inside the window's screen rectangle.
  GUIRectParams getEffectiveSize(const GUIWindow& reference) const;

  // `live` with the parts named by `mode` blended from `start` to `target`
  // by t; the aspect switches and the anchor jump at half-way.
  static GUIRect interpolate(const GUIRect& start, const GUIRect& target, const GUIRect& live,
                             double t, int mode);

  std::int32_t modeX = 0;  // 1: the width follows the height
  std::int32_t modeY = 0;  // 1: the height follows the width
  std::uint32_t anchor = kAnchorTop | kAnchorLeft;
  GUIRectParams pos;
  GUIRectParams size;
  GUIRectParams aspect;

 private:
  struct Extents;
  Extents calcExtents(const FloatRect& parent) const;
};

}  // namespace Zelvo
