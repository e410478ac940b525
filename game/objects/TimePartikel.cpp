/*
 * Builds a particle from its XML node or as a copy of another one, steps it and draws it. A node
 * is read on top of the template it names, so the template's values come first and the node's own
 * replace or extend them. An update advances motion, turn, both curves and the animation; drawing
 * then combines the curves' present values with the size and tint. The emitter asks isDead() after
 * each step and drops the particle once both curves have ended.
 */
#include "game/objects/TimePartikel.h"

#include <core/Angles.h>
#include <core/FindByName.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderContext.h>
#include <graphics/BaseSprite.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>

namespace TimeManagement {

namespace {

// A curve without keys, running at speed 1.
template <class Curve, class Value>
Curve emptyPartikelCurve(const Value& rest) {
  // Whatever the constructor puts into the key list is cleared again; updateTotal() has to follow
  // the clear so that the length fits the empty list.
  Curve curve(rest, rest, 0.0f);
  curve.keys.clear();
  curve.updateTotal();
  curve.enabled = true;
  return curve;
}

// The curve's value now: a single key holds its value; no key, `rest`.
template <class Curve, class Value>
Value partikelCurveValue(const Curve& curve, const Value& rest) {
  // Interpolation needs two keys to run between, so the inner value is read from two keys on.
  if (curve.keys.size() >= 2) {
    return curve.inner.current;
  }
  return curve.keys.empty() ? rest : curve.keys.front().value;
}

// "x y" or "v" (both x and y); false, and `field` kept, without the key.
bool readPartikelPair(const Zelvo::XMLNode& node, const std::wstring& key, D3DXVECTOR2& field) {
  const std::vector<float> values = Zelvo::readNumberList(node, key);
  if (values.empty()) {
    return false;
  }
  // The last number serves as y, so "1 2" gives (1, 2) and "0.5" gives (0.5, 0.5).
  field = D3DXVECTOR2(values.front(), values.back());
  return true;
}

const D3DXVECTOR2 kPartikelNoScale(1.0f, 1.0f);
const D3DXCOLOR kPartikelWhite(1.0f, 1.0f, 1.0f, 1.0f);

}  // namespace

TimePartikel::TimePartikel(const Zelvo::XMLNode& node, const std::vector<TimePartikel*>& templates)
    : Zelvo::NamedObject(&node),
      scaleKeys_(emptyPartikelCurve<ScaleCurve>(kPartikelNoScale)),
      colourKeys_(emptyPartikelCurve<ColourCurve>(kPartikelWhite)) {
  std::wstring templateName;
  if (Zelvo::readAttribute(node, L"VORLAGE", templateName)) {
    // A name that is not found leaves the defaults: no keys, gravitation (0, 9), size 1.
    if (const TimePartikel* source = Zelvo::findByName(templates, templateName)) {
      copyParticleFrom(*source);
    }
  }
  readKeys(node);
  readMotion(node);
  std::wstring animationName;
  if (Zelvo::readAttribute(node, L"ANIMATION", animationName)) {
    const Zelvo::Texture2DAnimation* prototype =
        Zelvo::Texture2DAnimationManager::getInstance()->getAnimation(animationName);
    // A name the library lacks stores null here, which also drops an animation taken from the
    // template.
    animation_ =
        Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(prototype ? prototype->clone() : nullptr);
  }
}

TimePartikel::TimePartikel(const TimePartikel& other)
    : Zelvo::NamedObject(other.getName()),
      scaleKeys_(emptyPartikelCurve<ScaleCurve>(kPartikelNoScale)),
      colourKeys_(emptyPartikelCurve<ColourCurve>(kPartikelWhite)) {
  copyParticleFrom(other);
}

TimePartikel::~TimePartikel() = default;

TimePartikel* TimePartikel::clone() const {
  return new TimePartikel(*this);
}

// The name is not taken, so a particle built on a template keeps its own. The animation is cloned
// rather than shared because update() advances it for this particle alone.
void TimePartikel::copyParticleFrom(const TimePartikel& other) {
  scaleKeys_ = other.scaleKeys_;
  colourKeys_ = other.colourKeys_;
  position_ = other.position_;
  gravitation_ = other.gravitation_;
  velocity_ = other.velocity_;
  rotation_ = other.rotation_;
  rotationSpeed_ = other.rotationSpeed_;
  tint_ = other.tint_;
  size_ = other.size_;
  rotationSpeedFactor_ = other.rotationSpeedFactor_;
  animation_ = Zelvo::Retained<Zelvo::Texture2DAnimation>::adopt(
      other.animation_ ? other.animation_->clone() : nullptr);
}

// Keys are added to those copied from the template: two colour keys there and one here make three.
void TimePartikel::readKeys(const Zelvo::XMLNode& node) {
  for (const Zelvo::XMLNode& key : Zelvo::childrenNamed(node, L"COLOR")) {
    D3DXCOLOR colour = kPartikelWhite;
    Zelvo::readHexColor(key, L"COLOR", colour);
    float seconds = 0.0f;
    Zelvo::readAttribute(key, L"TIME", seconds);
    colourKeys_.addKey(colour, seconds, true);
  }
  for (const Zelvo::XMLNode& key : Zelvo::childrenNamed(node, L"SIZE")) {
    // A key without a "SIZE" value scales the sprite to (0, 0).
    D3DXVECTOR2 scale(0.0f, 0.0f);
    readPartikelPair(key, L"SIZE", scale);
    float seconds = 0.0f;
    Zelvo::readAttribute(key, L"TIME", seconds);
    scaleKeys_.addKey(scale, seconds, true);
  }
}

void TimePartikel::readMotion(const Zelvo::XMLNode& node) {
  readPartikelPair(node, L"POSITION", position_);
  readPartikelPair(node, L"SPEED", velocity_);
  readPartikelPair(node, L"GRAVITATION", gravitation_);
  Zelvo::readAttribute(node, L"ROTATION", rotation_);
  Zelvo::readAttribute(node, L"ROTATION_SPEED", rotationSpeed_);
}

// Both speeds must stay equal, since getTimeFactor() reads the scale curve's alone. Motion, turn
// and animation do not follow this factor.
void TimePartikel::setTimeFactor(float factor) {
  scaleKeys_.speed = factor;
  colourKeys_.speed = factor;
}

void TimePartikel::update(double dt) {
  const auto step = static_cast<float>(dt);
  // The velocity changes first and the move uses the new one: with velocity -20, gravitation 9 and
  // a step of 0.1 s it becomes -19.1 and the particle moves by -1.91.
  velocity_ += gravitation_ * step;
  position_ += velocity_ * step;
  rotation_ += rotationSpeed_ * step * rotationSpeedFactor_;
  if (colourKeys_.enabled) {
    colourKeys_.update(colourKeys_.speed * step);
  }
  if (scaleKeys_.enabled) {
    scaleKeys_.update(scaleKeys_.speed * step);
  }
  if (animation_) {
    animation_->update(dt);
  }
}

// The longer curve decides: with 1.5 s of colour and 2 s of scale the particle ends after 2 s at
// time factor 1, and after 4 s at 0.5.
bool TimePartikel::isDead() const {
  // Written so that a curve whose length is no number counts as ended.
  return !(colourKeys_.time < colourKeys_.total) && !(scaleKeys_.time < scaleKeys_.total);
}

D3DXVECTOR2 TimePartikel::getScale() const {
  return partikelCurveValue(scaleKeys_, kPartikelNoScale) * size_;
}

D3DXCOLOR TimePartikel::getColour() const {
  const D3DXCOLOR keyed = partikelCurveValue(colourKeys_, kPartikelWhite);
  D3DXCOLOR colour;
  D3DXColorModulate(&colour, &keyed, &tint_);
  return colour;
}

void TimePartikel::draw(const TimeRenderContext& context) const {
  if (!animation_) {
    return;
  }
  const Zelvo::AnimationFrame* frame = animation_->getCurrentFrame();
  const D3DXVECTOR2 scale = getScale();
  // Half the scaled size is both the way from the centre to the corner and the turning point: a 64
  // x 32 frame at scale (1, 2) gives (32, 32), so position (100, 100) draws from (68, 68).
  const D3DXVECTOR2 half(static_cast<float>(frame->rect.right - frame->rect.left) * scale.x * 0.5f,
                         static_cast<float>(frame->rect.bottom - frame->rect.top) * scale.y * 0.5f);
  const D3DXVECTOR2 corner = position_ - half;
  context.sprite.draw2D(frame->texture.get(), &frame->rect, &scale, &half,
                        rotation_ * Zelvo::kRadiansPerDegree, &corner,
                        static_cast<DWORD>(getColour()));
}

}  // namespace TimeManagement
