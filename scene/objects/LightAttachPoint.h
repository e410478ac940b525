#pragma once
// A light hanging on a scene object: an attach point that, when switched
// on, clones a template light of the deferred renderer ("LIGHT_NAME"),
// makes the clone follow it and adds it to the active lights. The clone is
// made at the first switching on and kept while the point lives. The
// template's position and direction are taken in the point's frame: the
// clone stands and shines where the point's world matrix puts them, and
// moves whenever its object does.
//
// By time of day the light is lit from "LIGHT_ON" to "LIGHT_OFF" (across
// midnight when on > off); each takes a base time and a variance, and a
// copy of an object draws its times anew within the variance.

#include <string>

#include <core/Retained.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/view/AttachPoint.h>

namespace Zelvo {

class DeferredRenderer;

class LightAttachPoint : public AttachPoint {
 public:
  // The attach-point keys, then "LIGHT_NAME", "LIGHT_ON" and "LIGHT_OFF"
  // (base time, variance). The times are taken as written.
  LightAttachPoint(const XMLNode& node, DeferredRenderer* renderer);
  // Name, transform and times; no light yet, unlit.
  LightAttachPoint(const LightAttachPoint& other);
  LightAttachPoint& operator=(const LightAttachPoint&) = delete;
  ~LightAttachPoint() override;

  // Lit even without a template of that name: it shows nothing then, and
  // every later switchOn looks again.
  void switchOn();
  void switchOff();
  // Switches by the time of day: on strictly inside the lit interval, off
  // outside it; at the on or off time itself nothing changes. Answers +1
  // when it switched on, -1 when off, 0 when nothing changed.
  int autoSwitch(float timeOfDay);
  // On and off time := base + variance - 2 r variance, r a fresh draw each.
  void varyTimes();
  // The owner's new world matrix; the light, if made, moves with it.
  void followParent(const D3DXMATRIX& parent);

  // The attach point, "LIGHT_NAME", and the base times with their variance.
  void save(XMLNode* node) override;

  bool isLit() const { return m_lit; }
  DeferredLight* getLight() const { return m_light.get(); }
  float getOnTime() const { return m_onTime; }
  float getOffTime() const { return m_offTime; }

 private:
  bool isInLitInterval(float timeOfDay) const;
  // Puts the light where the point's world matrix takes the template's
  // position and direction.
  void placeLight();

  DeferredRenderer* renderer_;
  std::wstring m_lightName;
  Retained<DeferredLight> m_light;
  // The template's position and direction, in the point's frame.
  D3DXVECTOR3 lightOffset_{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 lightDirection_{0.0f, 1.0f, 0.0f};
  float m_offTime = 1.5f;
  float m_offTimeBase = 1.5f;
  float m_offTimeVariance = 0.0f;
  float m_onTime = 3.5f;
  float m_onTimeBase = 3.5f;
  float m_onTimeVariance = 0.0f;
  bool m_lit = false;
};

}  // namespace Zelvo
