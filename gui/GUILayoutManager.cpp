/*
 * Places children one by one against the edges of a free area that shrinks after each docking, so
 * list order decides who gets the outer edges. Both overriding apply methods go through dock and
 * differ in the pixel shift they pass. dock reads a side from the child's options, and dockOne
 * rewrites the child's rectangle and moves the matching edge. The free area is local to one dock
 * call, so a pass takes nothing over from the one before.
 */
#include "gui/GUILayoutManager.h"

#include <string>

#include <gui/GUIOptions.h>

namespace Zelvo {
namespace {

enum class Side { None, Top, Bottom, Left, Right, Fill };

// The flag is tested before the text, so an unusable child yields None even with a valid side;
// dock then leaves its rectangle untouched.
Side sideOf(const GUIOptions& options) {
  if (!options.usableForLayoutManager) {
    return Side::None;
  }
  const std::wstring& param = options.layoutParam;
  if (param == L"TOP") {
    return Side::Top;
  }
  if (param == L"BOTTOM") {
    return Side::Bottom;
  }
  if (param == L"LEFT") {
    return Side::Left;
  }
  if (param == L"RIGHT") {
    return Side::Right;
  }
  if (param == L"FILL") {
    return Side::Fill;
  }
  return Side::None;
}

void takeX(GUIRectParams& to, const GUIRectParams& from) {
  to.relX = from.relX;
  to.offX = from.offX;
}

void takeY(GUIRectParams& to, const GUIRectParams& from) {
  to.relY = from.relY;
  to.offY = from.offY;
}

// The free area: start corner (top-left) and end corner (bottom-right).
struct FreeArea {
  GUIRectParams start;
  GUIRectParams end{1.0f, 1.0f, 0.0f, 0.0f};
};

void dockOne(Side side, GUIRect& rect, const FloatRect& area, FreeArea& free) {
  GUIRectParams& pos = rect.pos;
  GUIRectParams& size = rect.size;
  // Taken before any edge moves: the room still left, in relative and pixel parts.
  const GUIRectParams span = free.end - free.start;
  switch (side) {
    case Side::Top: {
      pos = free.start;
      takeX(size, span);
      // Measured after the width is set, because an aspect rule may tie the height to it. With
      // start.offY at 0 and an effective height of 30 pixels, start.offY becomes 30 and the next
      // child's vertical span is 30 pixels shorter.
      const GUIRectParams eff = rect.getEffectiveSize(area);
      free.start.relY += eff.relY;
      free.start.offY += eff.offY;
      break;
    }
    case Side::Bottom: {
      takeX(pos, free.start);
      takeX(size, span);
      const GUIRectParams eff = rect.getEffectiveSize(area);
      // The child stands its own height above the lower edge, and the edge then moves up to the
      // child's top, so a second BOTTOM child stacks above the first.
      pos.relY = free.end.relY - eff.relY;
      pos.offY = free.end.offY - eff.offY;
      free.end.relY -= eff.relY;
      free.end.offY -= eff.offY;
      break;
    }
    case Side::Left: {
      pos = free.start;
      takeY(size, span);
      const GUIRectParams eff = rect.getEffectiveSize(area);
      free.start.relX += eff.relX;
      free.start.offX += eff.offX;
      break;
    }
    case Side::Right: {
      // Placed by its width before its height changes, moved past by its
      // width after; the two differ when an aspect rule ties them.
      const GUIRectParams before = rect.getEffectiveSize(area);
      pos.relX = free.end.relX - before.relX;
      pos.offX = free.end.offX - before.offX;
      takeY(pos, free.start);
      takeY(size, span);
      const GUIRectParams eff = rect.getEffectiveSize(area);
      free.end.relX -= eff.relX;
      free.end.offX -= eff.offX;
      break;
    }
    case Side::Fill: {
      pos = free.start;
      size = span;
      const GUIRectParams eff = rect.getEffectiveSize(area);
      // If the child fills the whole span, end.relX and end.offX now equal those of start, so a
      // later TOP, BOTTOM or FILL child gets zero width.
      free.end.relX -= eff.relX;
      free.end.offX -= eff.offX;
      break;
    }
    case Side::None:
      break;
  }
}

}  // namespace

void GUILayoutManager::apply(const FloatRect&, const std::vector<GUILayoutChild>&) {}

void GUILayoutManager::dock(const FloatRect& area, const std::vector<GUILayoutChild>& children,
                            float shiftX, float shiftY) {
  FreeArea free;
  for (const GUILayoutChild& child : children) {
    const Side side = sideOf(*child.options);
    if (side == Side::None) {
      continue;
    }
    dockOne(side, *child.rect, area, free);
    // Shifted after docking, so the free area stays unshifted and the offset does not build up
    // from child to child. Repeated passes do not add up either, since dockOne sets the whole
    // position anew.
    child.rect->pos.offX += shiftX;
    child.rect->pos.offY += shiftY;
  }
}

void GUILayoutFILL::apply(const FloatRect& area, const std::vector<GUILayoutChild>& children) {
  dock(area, children, 0.0f, 0.0f);
}

void GUILayoutFILL_WOffset::apply(const FloatRect& area,
                                  const std::vector<GUILayoutChild>& children) {
  dock(area, children, offsetX_, offsetY_);
}

void GUILayoutFILL_WOffset::setOffset(float x, float y) {
  offsetX_ = x;
  offsetY_ = y;
}

}  // namespace Zelvo
