/*
 * Turns placement nodes into a position and size made of relative and pixel parts, and turns those
 * into pixel edges inside a given parent rectangle. load gathers up to two placements into slots
 * and runs deriveAxis once per axis, which converts a named edge or middle into the top-left
 * position that pos holds. calcExtents then computes the edges and applies the aspect rules;
 * calcScreenRect and getEffectiveSize both build on its result. These computing methods are const
 * and cache nothing, so a changed parent needs only another call. interpolate mixes two finished
 * rects without going through load.
 */
#include "gui/GUIRect.h"

#include <string>

#include <core/LogModule.h>
#include <core/XMLNodeReading.h>
#include <gui/GUIWindow.h>

namespace Zelvo {
namespace {

// The anchor of each placement child's name; both letter orders are accepted.
struct AnchorName {
  const wchar_t* name;
  std::uint32_t anchor;
};
// Each edge value is the sum of one vertical and one horizontal Anchor bit: POS_TR is 1 + 32 = 33.
// C means the middle of the axis the other letter leaves open, so POS_TC is 1 + 16 and POS_CL is 2
// + 8. The numbers must stay in step with the Anchor enum.
constexpr AnchorName kAnchorNames[] = {
    {L"POS_TL", 9},  {L"POS_LT", 9},  {L"POS_TR", 33}, {L"POS_RT", 33}, {L"POS_TC", 17},
    {L"POS_CT", 17}, {L"POS_CL", 10}, {L"POS_LC", 10}, {L"POS_CR", 34}, {L"POS_RC", 34},
    {L"POS_CC", 18}, {L"POS_BL", 12}, {L"POS_LB", 12}, {L"POS_BR", 36}, {L"POS_RB", 36},
    {L"POS_BC", 20}, {L"POS_CB", 20}, {L"SIZE", 64},
};

bool anchorOfName(const std::wstring& name, std::uint32_t& anchor) {
  for (const AnchorName& entry : kAnchorNames) {
    if (name == entry.name) {
      anchor = entry.anchor;
      return true;
    }
  }
  return false;
}

struct Slot {
  std::uint32_t anchor;
  GUIRectParams point;
};

// The fields and anchor bits of one axis, so that both axes share the
// derivation below.
struct Axis {
  float GUIRectParams::*rel;
  float GUIRectParams::*off;
  std::uint32_t front;
  std::uint32_t middle;
  std::uint32_t back;
};
constexpr Axis kVertical{&GUIRectParams::relY, &GUIRectParams::offY, 1, 2, 4};
constexpr Axis kHorizontal{&GUIRectParams::relX, &GUIRectParams::offX, 8, 16, 32};

// Sets the extent along `axis` to factor x (to - from).
void setExtent(const Axis& axis, GUIRectParams& size, const GUIRectParams& from,
               const GUIRectParams& to, float factor) {
  size.*axis.rel = factor * (to.*axis.rel - from.*axis.rel);
  size.*axis.off = factor * (to.*axis.off - from.*axis.off);
}

// Position and extent along one axis from the edge of slot 0 and what
// slot 1 holds (the opposite edge, the middle or the size). An extent that
// slot 1 does not determine keeps its value.
void deriveAxis(const Axis& axis, const Slot& first, const Slot& second, GUIRectParams& pos,
                GUIRectParams& size) {
  const GUIRectParams& p0 = first.point;
  const GUIRectParams& p1 = second.point;
  const bool secondIsSize = (second.anchor & GUIRect::kAnchorSize) != 0;
  float posShare = 0.0f;  // how much of the extent lies before the edge of slot 0
  if (first.anchor & axis.front) {
    if (secondIsSize) {
      // This copies the fields of both axes at once. A size slot serves the vertical and the
      // horizontal call alike, so neither call undoes the other.
      size = p1;
    } else if (second.anchor & axis.middle) {
      // The middle lies half an extent behind the front edge, hence the factor 2: a front at 0.1
      // and a middle at 0.5 give 2 x 0.4 = 0.8.
      setExtent(axis, size, p0, p1, 2.0f);
    } else if (second.anchor & axis.back) {
      setExtent(axis, size, p0, p1, 1.0f);
    }
  } else if (first.anchor & axis.middle) {
    // Two middles on one axis, such as POS_TC with POS_BC horizontally, match no branch below: the
    // extent keeps its value and the position is centred with it.
    if (secondIsSize) {
      size = p1;
    } else if (second.anchor & axis.front) {
      setExtent(axis, size, p1, p0, 2.0f);
    } else if (second.anchor & axis.back) {
      setExtent(axis, size, p0, p1, 2.0f);
    }
    posShare = 0.5f;
  } else if (first.anchor & axis.back) {
    if (secondIsSize) {
      size = p1;
    } else if (second.anchor & axis.front) {
      setExtent(axis, size, p1, p0, 1.0f);
    } else if (second.anchor & axis.middle) {
      setExtent(axis, size, p1, p0, 2.0f);
    }
    posShare = 1.0f;
  } else {
    return;  // slot 0 names no edge on this axis
  }
  // The extent must be final by now. A back edge at 0.9 with an extent of 0.8 gives 0.9 - 0.8 =
  // 0.1; a middle at 0.5 with an extent of 0.4 gives 0.5 - 0.2 = 0.3.
  pos.*axis.rel = p0.*axis.rel - size.*axis.rel * posShare;
  pos.*axis.off = p0.*axis.off - size.*axis.off * posShare;
}

float blend(float start, float target, double t) {
  // t is not clamped, so a value outside 0 to 1 extrapolates beyond start or target.
  return static_cast<float>(start + (static_cast<double>(target) - start) * t);
}

GUIRectParams blend(const GUIRectParams& start, const GUIRectParams& target, double t) {
  return {blend(start.relX, target.relX, t), blend(start.relY, target.relY, t),
          blend(start.offX, target.offX, t), blend(start.offY, target.offY, t)};
}

// An extent whose aspect rule moves one edge or both about the centre.
void applyAspect(float& front, float& back, std::uint32_t anchor, const Axis& axis, float length,
                 float offset) {
  // The edge named by the anchor stays and the opposite one moves: edges 10 and 30 with length 40
  // and offset 5 become 10 and 55 for a front anchor.
  if (anchor & axis.front) {
    back = front + length + offset;
  }
  if (anchor & axis.back) {
    front = back - length - offset;
  }
  if (anchor & axis.middle) {
    // The centre is taken before either edge is overwritten. The offset goes onto both sides here:
    // edges 10 and 30 with length 40 and offset 5 become -5 and 45.
    const float centre = (front + back) / 2.0f;
    back = centre + length / 2.0f + offset;
    front = centre - length / 2.0f - offset;
  }
}

}  // namespace

void GUIRect::load(const XMLNode& node) {
  if (const XMLAttribute* paramsX = node.getAttribute(L"PARAMS_X")) {
    modeX = paramsX->getValue() == L"AS_VERH" ? 1 : 0;
  }
  if (const XMLAttribute* paramsY = node.getAttribute(L"PARAMS_Y")) {
    modeY = paramsY->getValue() == L"AS_VERH" ? 1 : 0;
  }

  // These defaults stand for whatever the node leaves out: without placement children the rect is
  // empty at the parent's top-left corner, and a single edge child gets a size of zero.
  Slot slots[2] = {{kAnchorTop | kAnchorLeft, {}}, {kAnchorSize, {}}};
  int filled = 0;
  for (const XMLNode& child : childrenNamed(node, L"")) {
    if (child.name == L"PARAMS") {
      aspect.load(child);
      continue;
    }
    if (filled == 2) {
      globalLog().write(LogLevel::Notable, LogType::Warning,
                        L"GUIRect::load: a third placement \"" + child.name +
                            L"\" is ignored; a GUIRECT takes two\n");
      continue;
    }
    Slot& slot = slots[filled++];
    slot.point.load(child);
    anchorOfName(child.name, slot.anchor);
    // The last edge read decides what the aspect rules keep in place: POS_TL followed by POS_BR
    // leaves the bottom-right anchor, POS_TL followed by SIZE the top-left one.
    if (child.name != L"SIZE") {
      anchor = slot.anchor;
    }
  }
  deriveAxis(kVertical, slots[0], slots[1], pos, size);
  deriveAxis(kHorizontal, slots[0], slots[1], pos, size);
}

// The edges after each step of the computation; the effective size needs
// the extents before and after the aspect rules.
struct GUIRect::Extents {
  FloatRect rect;
  float plainWidth;
  float plainHeight;
  float aspectWidth;
};

GUIRect::Extents GUIRect::calcExtents(const FloatRect& parent) const {
  const float width = parent.right - parent.left;
  const float height = parent.bottom - parent.top;
  Extents result{};
  FloatRect& r = result.rect;
  r.top = parent.top + pos.relY * height + pos.offY;
  r.bottom = r.top + size.relY * height + size.offY;
  r.left = parent.left + pos.relX * width + pos.offX;
  r.right = r.left + size.relX * width + size.offX;
  result.plainWidth = r.right - r.left;
  result.plainHeight = r.bottom - r.top;
  // The width rule runs first and uses the plain height. With both rules on, the height rule below
  // sees the width already changed here, so swapping the two blocks changes the result.
  if (modeX == 1) {
    applyAspect(r.left, r.right, anchor, kHorizontal, aspect.relX * (r.bottom - r.top),
                aspect.offX);
  }
  result.aspectWidth = r.right - r.left;
  if (modeY == 1) {
    applyAspect(r.top, r.bottom, anchor, kVertical, aspect.relY * (r.right - r.left), aspect.offY);
  }
  return result;
}

FloatRect GUIRect::calcScreenRect(const FloatRect& parent) const {
  FloatRect r = calcExtents(parent).rect;
  if (r.left > r.right) {
    r.left = r.right = (r.left + r.right) / 2.0f;
  }
  if (r.top > r.bottom) {
    r.top = r.bottom = (r.top + r.bottom) / 2.0f;
  }
  return r;
}

GUIRectParams GUIRect::getEffectiveSize(const FloatRect& reference) const {
  const Extents extents = calcExtents(reference);
  GUIRectParams effective = size;
  // Only the pixel part takes the correction, so the relative part still scales with the
  // reference. If the aspect rule widens 80 pixels to 150, offX grows by 70.
  effective.offX += extents.aspectWidth - extents.plainWidth;
  effective.offY += (extents.rect.bottom - extents.rect.top) - extents.plainHeight;
  return effective;
}

GUIRectParams GUIRect::getEffectiveSize(const GUIWindow& reference) const {
  return getEffectiveSize(reference.getScreenRect());
}

GUIRect GUIRect::interpolate(const GUIRect& start, const GUIRect& target, const GUIRect& live,
                             double t, int mode) {
  GUIRect result = live;
  if (mode & kPartSize) {
    result.size = blend(start.size, target.size, t);
  }
  if (mode & kPartPosition) {
    result.pos = blend(start.pos, target.pos, t);
  }
  if (mode & kPartAspect) {
    result.aspect = blend(start.aspect, target.aspect, t);
  }
  // The switches and the anchor follow t whatever mode says, and they are never taken from live;
  // at exactly 0.5 they already come from target.
  const GUIRect& switches = t < 0.5 ? start : target;
  result.modeX = switches.modeX;
  result.modeY = switches.modeY;
  result.anchor = switches.anchor;
  return result;
}

}  // namespace Zelvo
