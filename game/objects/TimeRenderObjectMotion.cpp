// Placement and motion, tint, depth, the update step and drawing.

#include <core/Retained.h>
#include <game/objects/DepthOrder.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderContext.h>
#include <game/objects/TimeRenderObject.h>
#include <graphics/AnimationFrame.h>
#include <graphics/FloatRect.h>
#include <graphics/Texture2DAnimation.h>

namespace TimeManagement {

namespace {

// Speeds are rates (t per second); none above 0 (not a number included)
// means at once.
bool atOnce(double speed) {
  // The negated test also catches not-a-number, since any ordered comparison with it is false;
  // speed <= 0.0 would let it through.
  return !(speed > 0.0);
}

template <class T>
void startBlend(Zelvo::Interpolation<T, float>& blend, const T& goal, double speed) {
  if (atOnce(speed)) {
    blend.set(goal, goal, 1.0f);
    return;
  }
  blend.speed = static_cast<float>(speed);
  // A new blend starts from the value shown now, so redirecting a running one causes no jump. At
  // speed 2, t goes from 0 to 1 in half a second.
  blend.set(blend.current, goal, 0.0f);
}

}  // namespace

// ---- placement

TimeRenderObject::Placement TimeRenderObject::getLocation(bool absolute) const {
  // Positions and rotations add up along the parent chain: a sub at (10, 5) under a parent at
  // (100, 50) stands at (110, 55). The parent's rotation does not swing the offset.
  Placement placement = location_.current;
  if (absolute && parent_ && relativeToParent_) {
    const Placement base = parent_->getLocation(true);
    placement.position += base.position;
    placement.rotation += base.rotation;
  }
  return placement;
}

// Inverse of the sum in getLocation, for placements meant relative to this object: standing at
// (100, 50), it turns (120, 60) into (20, 10).
TimeRenderObject::Placement TimeRenderObject::toLocal(const Placement& placement) const {
  const Placement base = getLocation(true);
  Placement local = placement;
  local.position -= base.position;
  local.rotation -= base.rotation;
  return local;
}

void TimeRenderObject::moveTo(const Placement& placement, bool relativeToParent, double speed) {
  // Takes effect at once even for a slow move; the current placement is not converted to the new
  // base.
  relativeToParent_ = relativeToParent;
  // Listeners of depthChanged run inside this call, and one may release the object.
  const Zelvo::Retained<TimeRenderObject> keep(this);
  startBlend(location_, placement, speed);
  if (yposAsEbene_ || useEbeneTerm_) {
    reevaluateDepth();
  }
}

void TimeRenderObject::gotoLocation(const std::wstring& name, double speed) {
  for (std::size_t i = 0; i < locations_.size(); ++i) {
    if (locations_[i].name == name) {
      gotoLocationNr(i, speed);
      return;
    }
  }
}

void TimeRenderObject::gotoLocationNr(std::size_t index, double speed) {
  if (index >= locations_.size()) {
    return;
  }
  const TimeLocation& keyframe = locations_[index];
  // Keyframe first: the sum keeps the keyframe's params.
  const Placement goal =
      keyframe.relativeToPrev ? keyframe.rect + getLocation(false) : keyframe.rect;
  // A relative keyframe is an offset from the present local placement, even in mid-blend: at (30,
  // 5) an offset of (10, 0) gives the goal (40, 5).
  moveTo(goal, relativeToParent_, speed);
}

// ---- tint

void TimeRenderObject::setColor(const std::wstring& name, double speed) {
  for (const TimeColorEntry& entry : colours_) {
    if (entry.name == name) {
      startBlend(colour_, entry.colour, speed);
      return;
    }
  }
}

void TimeRenderObject::setColorNr(std::size_t index, double speed) {
  if (index < colours_.size()) {
    setColor(colours_[index].name, speed);
  }
}

// ---- depth

float TimeRenderObject::getDepth() {
  if (!depthDirty_) {
    return depth_;
  }
  // Cleared before the evaluation, so a nested call gets the previous depth instead of evaluating
  // again.
  depthDirty_ = false;
  if (useEbeneTerm_ || yposAsEbene_) {
    const Zelvo::FloatRect box = Zelvo::BaseSprite::getBoundingRect(getLocation(true));
    if (useEbeneTerm_) {
      depth_ = static_cast<float>(TimeLevelScript::evaluate(
          ebeneTerm_, {ebene_, box.top, box.bottom, static_cast<double>(objectId_)}));
    } else {
      // Base level plus the box's vertical middle: level 1 with top 100 and bottom 140 gives 121.
      depth_ = ebene_ + box.top + 0.5f * (box.bottom - box.top);
    }
  } else {
    depth_ = ebene_;
  }
  return depth_;
}

void TimeRenderObject::reevaluateDepth() {
  depthDirty_ = true;
  depthChanged.emit(this, getDepth());
}

void TimeRenderObject::setEbene(float ebene) {
  ebene_ = ebene;
  reevaluateDepth();
}

void TimeRenderObject::setEbeneTerm(const std::wstring& termName) {
  ebeneTerm_ = termName;
  reevaluateDepth();
}

void TimeRenderObject::setUseEbeneTerm(bool use) {
  useEbeneTerm_ = use;
  reevaluateDepth();
}

// ---- update and drawing

void TimeRenderObject::update(double dt) {
  // An event of this step may remove the object from its owner.
  const Zelvo::Retained<TimeRenderObject> keep(this);
  const float before = location_.t;
  location_.update(static_cast<float>(dt));
  // An unchanged t means this blend moved nothing, which saves evaluating the depth.
  if ((yposAsEbene_ || useEbeneTerm_) && location_.t != before) {
    reevaluateDepth();
  }
  if (actualAnimation_) {
    // Holds the animation through its update even if the object switches to another meanwhile.
    const Zelvo::Retained<Zelvo::Texture2DAnimation> animation(actualAnimation_);
    animation->update(dt);
  }
  colour_.update(static_cast<float>(dt));
  if (addSubsToManager_) {
    return;
  }
  // The snapshot lets subs be added or removed during the loop; an added one is not stepped by it.
  for (TimeRenderObject* sub : Zelvo::RetainedSnapshot<TimeRenderObject>(subs_)) {
    sub->update(dt);
  }
}

void TimeRenderObject::render(const TimeRenderContext& context) {
  const bool ownSubs = !addSubsToManager_;
  if (ownSubs && subsDirty_) {
    rebuildDrawSubs();
  }
  if (ownSubs && drawSubsFirst_) {
    for (TimeRenderObject* sub : drawSubs_) {
      sub->render(context);
    }
  }
  if (actualAnimation_) {
    const TimeRenderParam param = getRenderParam(context.passName);
    // Ends the object's turn in this pass: subs drawn first are already out, those due afterwards
    // are skipped. Without an animation the pass settings are not asked.
    if (!param.render) {
      return;
    }
    drawOwnSprite(context, param);
  }
  drawOverOwnSprite(context);
  if (ownSubs && !drawSubsFirst_) {
    for (TimeRenderObject* sub : drawSubs_) {
      sub->render(context);
    }
  }
}

void TimeRenderObject::drawOverOwnSprite(const TimeRenderContext& /*context*/) {}

D3DXCOLOR TimeRenderObject::passColour(const TimeRenderParam& param) const {
  if (param.trid) {
    // Number 5 gives 0xFF000005. Tint and mark are skipped because they would alter the number;
    // the top byte is always alpha.
    return D3DXCOLOR(static_cast<DWORD>(objectId_ | 0xFF000000u));
  }
  D3DXCOLOR colour = keyedTint(param);
  if (marked_) {
    D3DXColorModulate(&colour, &colour, &markColor_);
  }
  return colour;
}

D3DXCOLOR TimeRenderObject::keyedTint(const TimeRenderParam& param) const {
  const D3DXCOLOR key(static_cast<DWORD>(param.colourKey));
  D3DXCOLOR colour;
  // Multiplies channel by channel: the key 0x80000000 turns any tint black at about half its
  // alpha.
  D3DXColorModulate(&colour, &key, &colour_.current);
  return colour;
}

void TimeRenderObject::drawOwnSprite(const TimeRenderContext& context,
                                     const TimeRenderParam& param) {
  const Zelvo::AnimationFrame* frame = actualAnimation_->getCurrentFrame();
  drawFrame(context, frame->texture.get(), frame->rect, getLocation(true),
            static_cast<DWORD>(passColour(param)));
}

void TimeRenderObject::drawFrame(const TimeRenderContext& context, Zelvo::Texture2D* texture,
                                 const RECT& source, const Placement& placement,
                                 D3DCOLOR colour) const {
  context.sprite.draw(texture, &source, placement, drawParamX_, drawParamY_, colour);
}

}  // namespace TimeManagement
