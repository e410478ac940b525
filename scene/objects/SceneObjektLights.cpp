// The lights and sounds of a scene object.

#include <core/Retained.h>
#include <platform/crt/Rand.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

namespace {

// A draw from 0 to 1, both ends included. The cast comes before the division, which would
// otherwise drop the fraction.
double sceneObjektLightsDraw() {
  return static_cast<double>(platform::crt::rand()) / platform::crt::kRandMax;
}

}  // namespace

void SceneObjekt::switchLightsOn() {
  for (const Retained<LightAttachPoint>& light : m_lights) {
    light->switchOn();
  }
}

void SceneObjekt::switchLightsOff() {
  for (const Retained<LightAttachPoint>& light : m_lights) {
    light->switchOff();
  }
}

void SceneObjekt::autoSwitchLights(const float& timeOfDay) {
  if (!m_autoSwitchLights || !getSceneGraph()) {
    return;
  }
  for (const Retained<LightAttachPoint>& light : m_lights) {
    // The result is 0 when nothing switched; otherwise its sign tells on from off.
    const int switched = light->autoSwitch(timeOfDay);
    if (switched != 0) {
      onLightSwitched(switched > 0);
    }
  }
}

// Zero for autoSwitch leaves automatic switching as it was. The wish is stored even outside a
// scene graph, where setSceneGraph picks it up later.
void SceneObjekt::setLightsOn(const bool& on, const std::int32_t& autoSwitch) {
  if (autoSwitch != 0) {
    m_autoSwitchLights = true;
  }
  const bool wasOn = m_lightsOn;
  m_lightsOn = on;
  if (wasOn == on) {
    return;
  }
  if (on && (!m_autoSwitchLights || getSceneGraph())) {
    switchLightsOn();
  } else {
    switchLightsOff();
  }
}

// Searching from the back makes the last of several equal names win. The caller owns the returned
// cue's reference.
PlayingSoundCue* SceneObjekt::playSound(const std::wstring& name, SceneObjekt* const* onlyFor) {
  if (onlyFor && *onlyFor != this) {
    return nullptr;
  }
  for (auto sound = m_sounds.rbegin(); sound != m_sounds.rend(); ++sound) {
    if ((*sound)->getName() == name) {
      return (*sound)->play(m_worldPosition);
    }
  }
  return nullptr;
}

void SceneObjekt::playAmbientSounds() {
  if (m_ambientSoundsStarted) {
    return;
  }
  // Set before drawing, so a count of zero also uses up the single start.
  m_ambientSoundsStarted = true;
  const double minimum = m_ambientSoundsMin;
  const double maximum = m_ambientSoundsMax;
  // A draw of 0 gives the maximum and 1 the minimum, with the fraction cut off: for 2 to 5, a draw
  // of 0.5 gives 3.5, hence 3.
  const auto count =
      static_cast<std::uint32_t>(maximum + sceneObjektLightsDraw() * (minimum - maximum));
  for (std::uint32_t i = 0; i < count && !m_ambientSoundNames.empty(); ++i) {
    // The loop condition rules out an empty list, so the subtraction cannot wrap. With four names
    // a draw of 0.5 gives index 1, and a name may come up repeatedly.
    const double last = static_cast<double>(m_ambientSoundNames.size() - 1);
    const auto index = static_cast<std::size_t>(last + sceneObjektLightsDraw() * (0.0 - last));
    // The object keeps its cues itself; the started cue's reference goes.
    const Retained<PlayingSoundCue> started =
        Retained<PlayingSoundCue>::adopt(playSound(m_ambientSoundNames[index], nullptr));
  }
}

void SceneObjekt::updateSoundPositions() {
  for (auto sound = m_sounds.rbegin(); sound != m_sounds.rend(); ++sound) {
    (*sound)->moveCues(m_worldPosition);
  }
}

}  // namespace Zelvo
