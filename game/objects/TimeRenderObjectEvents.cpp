// The object's event table, its mouse events, marking and the hit test.

#include <cmath>
#include <cstdint>

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderObject.h>
#include <graphics/AnimationFrame.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture2DAnimation.h>
#include <platform/d3dx9/D3DXMatrix.h>

namespace TimeManagement {

namespace {

// A texel hits when its alpha is above this (32 of 255 misses).
constexpr float kAlphaThreshold = 32.0f / 255.0f;

// A texel coordinate: truncated toward zero; false for a value that names
// no texel (-1 or less, not a number, beyond 32 bits).
bool texelCoordinate(float value, unsigned int& out) {
  // The comparison is negated so that a NaN, for which every ordered comparison is false, is
  // turned away here as well. The upper bound is 2^32, the first value that no longer fits the
  // 32-bit result.
  if (!(value > -1.0f) || value >= 4294967296.0f) {
    return false;
  }
  // The range check above keeps this conversion defined. Values between -1 and 0 land on texel 0:
  // -0.5 gives 0, and 17.9 gives 17.
  out = static_cast<unsigned int>(static_cast<std::int64_t>(value));
  return true;
}

}  // namespace

// The table must already reach firstIndex + count, because entries are written here without
// growing it. With firstIndex 13 (EVENT_COUNT) and a match on the second word, entry 14 is filled.
// A node without a TYPE, or with a word not in the list, is passed over.
void TimeRenderObject::readEvents(const Zelvo::XMLNode& node, const wchar_t* const* words,
                                  std::size_t count, std::size_t firstIndex) {
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(node, L"EVENT")) {
    std::wstring type;
    if (!Zelvo::readAttribute(child, L"TYPE", type)) {
      continue;
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (type == words[i]) {
        Zelvo::readAttribute(child, L"EVENT_NAME", eventNames_[firstIndex + i]);
        break;
      }
    }
  }
  // The loop may have named ON_TRANSFORM, so the connection to the placement blend is brought into
  // line with the table.
  followTransformEvent();
}

// The table never shrinks here, and added entries are empty strings, which hasEvent treats as
// unnamed.
void TimeRenderObject::growEventTable(std::size_t size) {
  if (eventNames_.size() < size) {
    eventNames_.resize(size);
  }
}

void TimeRenderObject::setEventName(std::size_t index, const std::wstring& eventName) {
  growEventTable(index + 1);
  eventNames_[index] = eventName;
  followTransformEvent();
}

bool TimeRenderObject::hasEvent(std::size_t index) const {
  return index < eventNames_.size() && !eventNames_[index].empty();
}

bool TimeRenderObject::fireEvent(std::size_t index, TimeEventParams& params,
                                 Zelvo::NamedObject* sender) {
  if (!hasEvent(index)) {
    return false;
  }
  // A copy: the event may change this object's table, or end the object.
  const std::wstring eventName = eventNames_[index];
  return TimeLevelScript::call(eventName, params, sender ? sender : this);
}

// The name is checked before the bundle is built, so an unnamed event costs no more than the
// lookup.
void TimeRenderObject::fireSimple(std::size_t index, const wchar_t* action) {
  if (!hasEvent(index)) {
    return;
  }
  TimeEventParams params(this);
  params.addObject(this, L"PARAM_0");
  params.addString(action, L"ACTION");
  fireEvent(index, params);
}

void TimeRenderObject::init() {
  // An event may give back the last other reference on this object; this one keeps it alive for
  // the walk over its sub-objects.
  const Zelvo::Retained<TimeRenderObject> keep(this);
  depthDirty_ = true;
  fireSimple(ON_INIT, L"INIT");
  // The snapshot is taken after ON_INIT has fired, so sub-objects added by that event are
  // initialised too. Later changes to subs_ do not disturb the walk.
  for (TimeRenderObject* sub : Zelvo::RetainedSnapshot<TimeRenderObject>(subs_)) {
    sub->init();
  }
}

// hearsTransformEnd_ mirrors whether the connection exists, so repeated calls with an unchanged
// answer neither connect a second time nor disconnect again.
void TimeRenderObject::followTransformEvent() {
  const bool named = hasEvent(ON_TRANSFORM);
  if (named == hearsTransformEnd_) {
    return;
  }
  hearsTransformEnd_ = named;
  if (named) {
    location_.atEnd.connect(this, &TimeRenderObject::onTransformEnd);
  } else {
    location_.atEnd.disconnect(this);
  }
}

void TimeRenderObject::onTransformEnd(Zelvo::Interpolation<Placement, float>& /*blend*/) {
  fireSimple(ON_TRANSFORM, L"TRANSFORM_END");
}

void TimeRenderObject::onAnimationLoop(Zelvo::Texture2DAnimation& /*animation*/) {
  fireSimple(ON_LOOP, L"ANIM_LOOP");
}

void TimeRenderObject::click() {
  fireSimple(ON_CLICK, L"CLICK");
}

void TimeRenderObject::doubleClick() {
  fireSimple(ON_DBL_CLICK, L"DBLCLICK");
}

void TimeRenderObject::mouseEnter(TimeRenderObject* other) {
  // Set before the event fires, so a handler already sees the new state, and set even when no
  // event is named.
  mouseOver_ = true;
  TimeEventParams params(this);
  params.addObject(this, L"PARAM_0");
  if (other) {
    params.addObject(other, L"PARAM_1");
  }
  params.addString(L"MOUSE_ENTER", L"ACTION");
  fireEvent(ON_MOUSE_ENTER, params);
}

void TimeRenderObject::mouseLeave(TimeRenderObject* other) {
  mouseOver_ = false;
  TimeEventParams params(this);
  params.addObject(this, L"PARAM_0");
  if (other) {
    params.addObject(other, L"PARAM_1");
  }
  params.addString(L"MOUSE_LEAVE", L"ACTION");
  fireEvent(ON_MOUSE_LEAVE, params);
}

// A parent's own flag does not matter for its sub-objects: one that has the mouse is found even
// when the parent's flag is off.
TimeRenderObject* TimeRenderObject::findMouseOver() {
  for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
    if (TimeRenderObject* found = (*it)->findMouseOver()) {
      return found;
    }
  }
  return mouseOver_ ? this : nullptr;
}

// ---- marking

bool TimeRenderObject::setMarked(bool marked) {
  // A lock shields the whole branch: the walk stops here, so even unlocked sub-objects below a
  // locked object keep their flags.
  if (markLocked_) {
    return false;
  }
  const bool changed = marked_ != marked;
  marked_ = marked;
  // The walk runs even when this object's flag was already right, which brings differing
  // sub-objects into line. Their answers are dropped and no event fires for them, so mark and
  // unmark report only the object they were called on.
  for (TimeRenderObject* sub : subs_) {
    sub->setMarked(marked);
  }
  return changed;
}

void TimeRenderObject::mark(TimeRenderObject* by) {
  if (!setMarked(true)) {
    return;
  }
  TimeEventParams params(this);
  params.addObject(this, L"PARAM_0");
  params.addObject(by, L"PARAM_1");
  params.addString(L"MARK", L"ACTION");
  fireEvent(ON_MARK, params);
}

void TimeRenderObject::unmark(TimeRenderObject* by) {
  if (!setMarked(false)) {
    return;
  }
  TimeEventParams params(this);
  params.addObject(this, L"PARAM_0");
  params.addObject(by, L"PARAM_1");
  params.addString(L"UNMARK", L"ACTION");
  fireEvent(ON_UNMARK, params);
}

void TimeRenderObject::setMarkedBy(TimeRenderObject* by, bool marked) {
  if (marked) {
    mark(by);
  } else {
    unmark(by);
  }
}

// Entries are appended without clearing `out`, an object before its sub-objects. If A is marked
// and holds a marked B, noDescend yields A alone, otherwise A, then B. Below an unmarked object
// the search goes on in both cases.
void TimeRenderObject::collectMarked(std::vector<TimeRenderObject*>& out, bool noDescend) {
  if (marked_) {
    out.push_back(this);
    if (noDescend) {
      return;
    }
  }
  for (TimeRenderObject* sub : subs_) {
    sub->collectMarked(out, noDescend);
  }
}

// ---- hit test

TimeRenderObject* TimeRenderObject::hitTest(const D3DXVECTOR2& point, bool onlyUnmarked) {
  if (selectable_ == 0) {
    return nullptr;
  }
  // Without this bit the sub-objects are not tested at all. With it they are asked before the
  // object's own quad, so one that reaches outside its parent can still be hit.
  if (selectable_ & SELECT_SUBS_FIRST) {
    for (auto it = subs_.rbegin(); it != subs_.rend(); ++it) {
      if (TimeRenderObject* hit = (*it)->hitTest(point, onlyUnmarked)) {
        return hit;
      }
    }
  }
  if (!(selectable_ & (SELECT_ALPHA | SELECT_QUAD))) {
    return nullptr;
  }
  const Placement placement = getLocation(true);
  if (!Zelvo::BaseSprite::getQuad(placement).contains(point)) {
    return nullptr;
  }
  // The quad is required in either mode; SELECT_ALPHA narrows it further to texels that are opaque
  // enough.
  if ((selectable_ & SELECT_ALPHA) && !alphaHit(point, placement)) {
    return nullptr;
  }
  // A marked object answers null here, so the caller's search carries on with the next candidate.
  if (onlyUnmarked && marked_) {
    return nullptr;
  }
  return this;
}

// The point is taken back through the inverse of the placement transform into the placement's own
// units, then scaled to the frame's rectangle in the texture. A zero size is refused early because
// both scalings divide by it.
bool TimeRenderObject::alphaHit(const D3DXVECTOR2& point, const Placement& placement) const {
  if (!actualAnimation_) {
    return false;
  }
  const Zelvo::AnimationFrame* frame = actualAnimation_->getCurrentFrame();
  if (!frame->texture || placement.size.x == 0.0f || placement.size.y == 0.0f) {
    return false;
  }
  const D3DXMATRIX transform = Zelvo::BaseSprite::getTransform(placement);
  D3DXMATRIX inverse;
  // A placement squeezed flat has no inverse: no texel lies under any point.
  if (!D3DXMatrixInverse(&inverse, nullptr, &transform)) {
    return false;
  }
  D3DXVECTOR2 local;
  D3DXVec2TransformCoord(&local, &point, &inverse);
  const RECT& rect = frame->rect;
  // With rect.left 64, rect.right 128, a width of 32 and local.x 8, u is 64 + 64 * 8 / 32 = 80.
  const float u = static_cast<float>(rect.left) +
                  static_cast<float>(rect.right - rect.left) * local.x / placement.size.x;
  const float v = static_cast<float>(rect.top) +
                  static_cast<float>(rect.bottom - rect.top) * local.y / placement.size.y;
  unsigned int x = 0;
  unsigned int y = 0;
  if (!texelCoordinate(u, x) || !texelCoordinate(v, y)) {
    return false;
  }
  D3DXCOLOR texel;
  return frame->texture->readPixel(texel, x, y) && texel.a > kAlphaThreshold;
}

}  // namespace TimeManagement
