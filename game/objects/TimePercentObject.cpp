/*
 * Shows a fraction by cutting two animations, one drawn before and one after the object's own
 * rendering. Settings are taken from a template first and then overridden by the node's
 * attributes. Both animations are clones held by this object, and update advances them together
 * with the base. Render settles one colour for the pass and hands it to drawBar, which cuts the
 * source rectangle and the placement to the fraction.
 */
#include "game/objects/TimePercentObject.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderContext.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <graphics/AnimationFrame.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>

namespace TimeManagement {

namespace {

// A copy of the library animation of that name, or null.
Zelvo::Texture2DAnimation* copyOfLibraryAnimation(const Zelvo::XMLNode& node,
                                                  const std::wstring& key) {
  std::wstring name;
  if (!Zelvo::readAttribute(node, key, name)) {
    return nullptr;
  }
  const Zelvo::Texture2DAnimation* prototype =
      Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(name);
  // The clone's reference goes to the caller, which has to adopt it.
  return prototype ? prototype->clone() : nullptr;
}

Zelvo::Texture2DAnimation* cloneOrNull(const Zelvo::Texture2DAnimation* animation) {
  return animation ? animation->clone() : nullptr;
}

// Truncated toward zero; a value beyond any texel count (or not a number)
// is held at the 32-bit limits instead of overflowing the conversion.
std::int64_t truncated(double value) {
  constexpr double kLimit = 2147483647.0;
  // Tested first because fmin and fmax pass over a NaN and would turn it into the upper limit.
  if (std::isnan(value)) {
    return 0;
  }
  return static_cast<std::int64_t>(std::fmax(-kLimit, std::fmin(kLimit, value)));
}

}  // namespace

TimePercentObject::TimePercentObject(const Zelvo::XMLNode& node) : TimeRenderObject(node) {
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    // A template that is missing or not a percent bar gives null, and the bar settings keep their
    // defaults. The base constructor has already applied the template's general settings.
    const auto* source = dynamic_cast<const TimePercentObject*>(
        TimeRenderObjectManager::getInstance()->findVorlage(templateName));
    if (source) {
      copyPercentFrom(*source);
    }
  }
  // Null means no attribute or an unknown animation name; the template's copy then stays in place.
  if (Zelvo::Texture2DAnimation* bar = copyOfLibraryAnimation(node, L"UNDERLAY")) {
    underlay_ = Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(bar);
  }
  if (Zelvo::Texture2DAnimation* bar = copyOfLibraryAnimation(node, L"OVERLAY")) {
    overlay_ = Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(bar);
  }
  Zelvo::readAttribute(node, L"PERCENT", percent_);
  Zelvo::readAttribute(node, L"VERTIKAL", vertikal_);
  Zelvo::readAttribute(node, L"INVERT", invert_);
}

TimePercentObject::TimePercentObject(const TimePercentObject& other) : TimeRenderObject(other) {
  copyPercentFrom(other);
}

TimePercentObject::~TimePercentObject() {
  underlay_.reset();
  overlay_.reset();
}

TimeRenderObject* TimePercentObject::clone() const {
  return new TimePercentObject(*this);
}

void TimePercentObject::copyPercentFrom(const TimePercentObject& other) {
  // Copies first: `other` may be this very bar.
  auto underlay =
      Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(cloneOrNull(other.underlay_.get()));
  auto overlay =
      Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(cloneOrNull(other.overlay_.get()));
  underlay_ = std::move(underlay);
  overlay_ = std::move(overlay);
  percent_ = other.percent_;
  vertikal_ = other.vertikal_;
  invert_ = other.invert_;
}

void TimePercentObject::update(double dt) {
  TimeRenderObject::update(dt);
  if (underlay_) {
    underlay_->update(dt);
  }
  if (overlay_) {
    overlay_->update(dt);
  }
}

void TimePercentObject::render(const TimeRenderContext& context) {
  const TimeRenderParam param = getRenderParam(context.passName);
  if (!param.render) {
    return;
  }
  // One tint serves both bars. In a trid pass it stays as passColour gives it, even for a marked
  // object; otherwise the mark clears green and blue and leaves red and alpha alone.
  D3DXCOLOR colour = param.trid ? passColour(param) : keyedTint(param);
  if (isMarked() && !param.trid) {
    // The bar shows its mark in plain red, whatever the object's mark colour.
    colour.g = 0.0f;
    colour.b = 0.0f;
  }
  const auto packed = static_cast<DWORD>(colour);
  drawBar(context, underlay_.get(), packed);
  TimeRenderObject::render(context);
  drawBar(context, overlay_.get(), packed);
}

void TimePercentObject::drawBar(const TimeRenderContext& context, Zelvo::Texture2DAnimation* bar,
                                D3DCOLOR colour) const {
  if (!bar) {
    return;
  }
  // The fraction is inverted only for drawing, so getPercent still returns the value that was set:
  // 0.3 is drawn as 0.7.
  const double fraction = invert_ ? 1.0 - percent_ : percent_;
  const Zelvo::AnimationFrame* frame = bar->getCurrentFrame();
  // A copy, so that cutting it leaves the animation's own frame rectangle whole.
  RECT source = frame->rect;
  Placement placement = getLocation(true);
  if (vertikal_) {
    // The upright bar is cut from the top and keeps its lower edge. For rows 0 to 64 and a
    // fraction of 0.25, cut is 16, source.top becomes 48, and the placement moves down by 0.75 of
    // its height and keeps 0.25 of it.
    const double extent = static_cast<double>(source.bottom - source.top);
    const double cut = extent * fraction;
    const double shown = extent != 0.0 ? static_cast<double>(truncated(cut)) / extent : 0.0;
    source.top = static_cast<LONG>(truncated(static_cast<double>(source.bottom) - cut));
    placement.position.y += static_cast<float>((1.0 - shown) * placement.size.y);
    placement.size.y = static_cast<float>(placement.size.y * shown);
  } else {
    const double extent = static_cast<double>(source.right - source.left);
    const double cut = extent * fraction;
    // Rounded to whole texels so that the picture keeps its scale: of 50 columns starting at 0, a
    // fraction of 0.33 gives a cut of 16.5, so 16 columns are drawn at 0.32 of the width. An empty
    // frame gives 0 instead of a division by zero.
    const double shown = extent != 0.0 ? static_cast<double>(truncated(cut)) / extent : 0.0;
    source.right = static_cast<LONG>(truncated(static_cast<double>(source.left) + cut));
    placement.size.x = static_cast<float>(placement.size.x * shown);
  }
  drawFrame(context, frame->texture.get(), source, placement, colour);
}

}  // namespace TimeManagement
