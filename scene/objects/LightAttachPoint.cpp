/*
 * Switches a cloned light on and off for an attach point, by hand or by time of day. The first
 * successful switchOn clones the template and remembers its position and direction as local
 * values; placeLight then carries these through the world matrix each time the parent moves.
 * autoSwitch compares the time with the current on and off times, which varyTimes draws from the
 * base values. m_lit records the switch state, which is separate from whether a light exists.
 */
#include "scene/objects/LightAttachPoint.h"

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueText.h>
#include <platform/crt/Rand.h>
#include <render3d/renderers/DeferredRenderer.h>

namespace Zelvo {

namespace {

// A value list of a base time and its variance; missing items keep theirs.
void readLightAttachTimes(const XMLNode& node, const std::wstring& key, float& time, float& base,
                          float& variance) {
  // For "3.5 0.5" both time and base become 3.5 and variance 0.5. With a single item the variance
  // stays as it was, and items after the second are ignored.
  const XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return;
  }
  std::size_t index = 0;
  forEachValueItem(attribute->valueView(), L' ', [&](std::wstring_view item) {
    if (index == 0) {
      time = valueTextFloat(item);
      base = time;
    } else if (index == 1) {
      variance = valueTextFloat(item);
    }
    ++index;
  });
}

// Writes the form that readLightAttachTimes reads: base, a space, variance.
std::wstring lightAttachTimesText(float base, float variance) {
  return XMLProperty(base).getValue() + L" " + XMLProperty(variance).getValue();
}

// Spreads evenly around the base: r = 0 gives base + variance, r = 1 gives base - variance. With
// base 3.5, variance 0.5 and r = 0.25 the result is 3.75. The cast to double comes before the
// division, which would otherwise drop the fraction.
float lightAttachVaried(float base, float variance) {
  const double r = static_cast<double>(platform::crt::rand()) / platform::crt::kRandMax;
  return static_cast<float>(static_cast<double>(base) + variance - 2.0 * r * variance);
}

}  // namespace

LightAttachPoint::LightAttachPoint(const XMLNode& node, DeferredRenderer* renderer)
    : AttachPoint(node), renderer_(renderer) {
  readAttribute(node, L"LIGHT_NAME", m_lightName);
  readLightAttachTimes(node, L"LIGHT_ON", m_onTime, m_onTimeBase, m_onTimeVariance);
  readLightAttachTimes(node, L"LIGHT_OFF", m_offTime, m_offTimeBase, m_offTimeVariance);
}

// The light, the lit state and the remembered offset and direction are left out and start at their
// defaults; the copy's first switchOn fills them. The current times are copied as they are until
// varyTimes is called. A new member must be added here by hand.
LightAttachPoint::LightAttachPoint(const LightAttachPoint& other)
    : AttachPoint(other),
      renderer_(other.renderer_),
      m_lightName(other.m_lightName),
      m_offTime(other.m_offTime),
      m_offTimeBase(other.m_offTimeBase),
      m_offTimeVariance(other.m_offTimeVariance),
      m_onTime(other.m_onTime),
      m_onTimeBase(other.m_onTimeBase),
      m_onTimeVariance(other.m_onTimeVariance) {}

LightAttachPoint::~LightAttachPoint() {
  // The renderer must drop the light while m_light still holds it; the member is released only
  // after this body.
  if (m_light && renderer_) {
    renderer_->removeActiveLight(m_light.get());
  }
}

void LightAttachPoint::switchOn() {
  if (!m_light && renderer_) {
    if (const DeferredLight* source = renderer_->findVorlageLight(m_lightName)) {
      m_light = Retained<DeferredLight>::adopt(source->clone());
      m_light->setAttachObjekt(this);
      lightOffset_ = source->position;
      lightDirection_ = source->direction;
      // Needs the light, offset and direction set just above, and places the clone before the
      // renderer gets it.
      placeLight();
    }
  }
  if (m_light) {
    // No test of renderer_ is needed: a light is only ever made when there is one, and the pointer
    // is not changed afterwards.
    renderer_->addActiveLight(m_light.get());
  }
  m_lit = true;
}

void LightAttachPoint::switchOff() {
  if (m_light) {
    renderer_->removeActiveLight(m_light.get());
  }
  m_lit = false;
}

void LightAttachPoint::followParent(const D3DXMATRIX& parent) {
  setParentMatrix(parent);
  placeLight();
}

void LightAttachPoint::placeLight() {
  if (!m_light) {
    return;
  }
  // The parent matrix may have changed since the last call, so the world matrix is refreshed
  // before use.
  updateWorldMatrix();
  D3DXVec3TransformCoord(&m_light->position, &lightOffset_, &getWorldMatrix());
  D3DXVECTOR3 direction;
  // Unlike the position, a direction must ignore the matrix's translation. Scaling can still
  // change its length, hence the normalizing.
  D3DXVec3TransformNormal(&direction, &lightDirection_, &getWorldMatrix());
  D3DXVec3Normalize(&m_light->direction, &direction);
}

bool LightAttachPoint::isInLitInterval(float timeOfDay) const {
  // An interval across midnight is the union of two ends. With the default times, on 3.5 and off
  // 1.5, both 4.0 and 1.0 are lit and 2.0 is not. Equal times go to the second test, which then
  // holds for no time at all.
  if (m_onTime > m_offTime) {
    return timeOfDay > m_onTime || timeOfDay < m_offTime;
  }
  return m_onTime < timeOfDay && timeOfDay < m_offTime;
}

int LightAttachPoint::autoSwitch(float timeOfDay) {
  const bool inside = isInLitInterval(timeOfDay);
  if (!m_lit && inside) {
    switchOn();
    return 1;
  }
  // The interval excludes its two ends, so at exactly the on or off time inside is false. The
  // extra tests keep a lit light burning at that moment instead of switching it off.
  if (m_lit && !inside && timeOfDay != m_onTime && timeOfDay != m_offTime) {
    switchOff();
    return -1;
  }
  return 0;
}

// Draws from the base values and not from the current times, so repeated calls do not drift away
// from the written ones.
void LightAttachPoint::varyTimes() {
  m_onTime = lightAttachVaried(m_onTimeBase, m_onTimeVariance);
  m_offTime = lightAttachVaried(m_offTimeBase, m_offTimeVariance);
}

void LightAttachPoint::save(XMLNode* node) {
  AttachPoint::save(node);
  node->addAttribute(new XMLAttribute(L"LIGHT_NAME", m_lightName));
  // Saves the base and not the drawn time, so loading and varying again starts from the same
  // value.
  node->addAttribute(
      new XMLAttribute(L"LIGHT_ON", lightAttachTimesText(m_onTimeBase, m_onTimeVariance)));
  node->addAttribute(
      new XMLAttribute(L"LIGHT_OFF", lightAttachTimesText(m_offTimeBase, m_offTimeVariance)));
}

}  // namespace Zelvo
