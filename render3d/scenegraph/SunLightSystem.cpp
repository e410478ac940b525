/*
 * Turns a time of day into the light of that moment and drives the cloud layers with it. The
 * console commands and setters change the time, the day's length or the phase lights and then run
 * update(), which derives the day fraction, lets findPhase choose two neighbouring phases and
 * their weights, blends the values of both, feeds the clouds and emits changed. The order inside
 * update() matters, because every blend reads the phase indices and weights that findPhase leaves
 * in the members. setCloudTarget only stores its target; the next update() is what drives it.
 */
#include "render3d/scenegraph/SunLightSystem.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/TypedConsoleCommand.h>
#include <graphics/TextureCube.h>
#include <render3d/view/BaseObjekt.h>
#include <render3d/view/CloudLayer.h>

namespace Zelvo {

namespace sun_light {
namespace {

constexpr double kSecondsPerDay = 86400.0;

// Into 0 .. range - 1, also for negative values.
int wrapInto(int value, int range) {
  // The remainder takes the sign of the value, so the range is added once and the remainder taken
  // again: for -1 and 24 this gives -1, then 23, then 23. The range must be positive.
  return ((value % range) + range) % range;
}

void logRefused(const std::wstring& what) {
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"SunLightSystem: ", what, L" is no finite number; the old value stays"});
}

// Answers in the classic locale.
std::wostringstream classicAnswer() {
  std::wostringstream answer;
  answer.imbue(std::locale::classic());
  return answer;
}

void setTimeCommand(SunLightSystem& sun, TypedConsoleCommand& line) {
  const int hour = line.getArgInt(0);
  const int minute = line.getArgInt(1);
  const int second = line.getArgInt(2);
  sun.setTime(hour, minute, second);
  std::wostringstream answer = classicAnswer();
  // Echoes the numbers as typed, before wrapping: hour 25 is answered as 25 while the sun stands
  // at hour 1.
  answer << L"Tageszeit geändert auf:" << hour << L':' << minute << L':' << second;
  line.setAnswer(answer.str());
}

void setDayDurationCommand(SunLightSystem& sun, TypedConsoleCommand& line) {
  const float seconds = line.getArgFloat(0);
  std::wostringstream answer = classicAnswer();
  // Only a length that is not finite is refused. The refusal shows the argument's text as typed
  // rather than the number read from it.
  if (sun.setDayDuration(seconds)) {
    answer << L"Tagesdauer geändert auf:" << seconds << L" sek";
  } else {
    answer << L"Tagesdauer ungültig: " << line.getArg(0);
  }
  line.setAnswer(answer.str());
}

const ConsoleCommandRow<SunLightSystem> kCommands[] = {
    {L"SUN_SetTime", 3, L"SUN_SetTime hour min sec;  Zum Ändern der Tageszeit!", &setTimeCommand},
    {L"SUN_SetDayDuration", 1, L"SUN_SetDayDuration sec;  Zum Ändern der Tagesdauer!",
     &setDayDurationCommand},
};

}  // namespace
}  // namespace sun_light

// The per-phase lists run night, morning, noon, evening, in the order of the Phase indices.
// Directions need not have unit length, since update() normalises the blended one.
SunLightSystem::SunLightSystem(D3DInterface& device)
    : device(device),
      lightDirections{D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXVECTOR3(-1.0f, 0.0f, -1.0f),
                      D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(1.0f, 0.0f, 1.0f)},
      diffuseColors{D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f),
                    D3DXCOLOR(1.0f, 213.0f / 255.0f, 112.0f / 255.0f, 1.0f),
                    D3DXCOLOR(1.0f, 242.0f / 255.0f, 199.0f / 255.0f, 1.0f),
                    D3DXCOLOR(1.0f, 97.0f / 255.0f, 97.0f / 255.0f, 1.0f)},
      ambientColors{D3DXCOLOR(0.0f, 0.0f, 0.0f, 1.0f), D3DXCOLOR(0.4f, 0.4f, 0.4f, 1.0f),
                    D3DXCOLOR(0.4f, 0.4f, 0.4f, 1.0f), D3DXCOLOR(0.4f, 0.4f, 0.4f, 1.0f)} {
  addCommands(sun_light::kCommands);
  // Makes the getters return midnight's light before any time is set. Nothing can be connected to
  // changed yet.
  update();
}

SunLightSystem::~SunLightSystem() {
  skyMap.reset();
  backgroundMap.reset();
  environmentMap.reset();
  for (CloudParam& cloud : cloudParams) {
    cloud.target.reset();
    // The layer is a plain pointer to the object that target held, so it must not outlive that
    // reference.
    cloud.layer = nullptr;
  }
}

void SunLightSystem::setTime(const int& hour, const int& minute, const int& second) {
  const int seconds = (sun_light::wrapInto(hour, 24) * 60 + sun_light::wrapInto(minute, 60)) * 60 +
                      sun_light::wrapInto(second, 60);
  // Example: 9:00:00 is 32400 seconds, which in a 60-second day becomes a time of 22.5. The
  // product is a double, so no fraction is lost.
  time = dayDuration * seconds / sun_light::kSecondsPerDay;
  // With a day of no length the fraction cannot be recovered from the time, so it is set directly
  // and update() leaves it alone.
  if (dayDuration == 0.0) {
    dayFraction = seconds / sun_light::kSecondsPerDay;
    time = dayFraction;
  }
  update();
}

bool SunLightSystem::setDayDuration(double seconds) {
  if (!std::isfinite(seconds)) {
    sun_light::logRefused(L"the day's length");
    return false;
  }
  // Scales the time with the length so that the fraction stays: 22.5 of 60 seconds becomes 45 of
  // 120, both 0.375 of the day. This has to happen before dayDuration is overwritten.
  time = (dayDuration != 0.0 ? time / dayDuration : 0.0) * seconds;
  dayDuration = seconds;
  update();
  return true;
}

void SunLightSystem::setLight(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse,
                              const D3DXCOLOR& ambient) {
  // With equal values in all phases, every blend returns that value whatever the time.
  // Intensities, user values and cloud values keep their phases.
  lightDirections.fill(direction);
  diffuseColors.fill(diffuse);
  ambientColors.fill(ambient);
  update();
}

void SunLightSystem::update() {
  // A day of no length keeps the last fraction, which also avoids dividing by zero.
  if (dayDuration != 0.0) {
    dayFraction = time / dayDuration;
  }
  findPhase();
  D3DXVECTOR3 direction;
  D3DXVec3Lerp(&direction, &lightDirections[phase], &lightDirections[nextPhase],
               static_cast<float>(phaseProgress));
  // Blending shortens the vector: half-way from the default morning to noon it is (-0.5, 0.5,
  // -0.5), about 0.87 long, and becomes about (-0.58, 0.58, -0.58).
  D3DXVec3Normalize(&lightDirection, &direction);
  blendPhaseColor(diffuseColor, diffuseColors, false);
  blendPhaseColor(ambientColor, ambientColors, false);
  intensity = blendPhaseValue(intensities, false);
  D3DXVec4Lerp(&userParam, &userParams[phase], &userParams[nextPhase],
               static_cast<float>(colorBlend));
  updateClouds();
  // Comes last so that listeners read the finished light.
  changed.emit();
}

void SunLightSystem::findPhase() {
  // The evening is the fallback. With the default starts its range, 0.75 to 0, can never pass the
  // test below, so it is found by no other phase matching.
  phase = kEvening;
  for (int i = 0; i < kPhaseCount; ++i) {
    // Both ends count, so a time on a boundary goes to the phase with the lower index: 0.25 is the
    // night at progress 1, which gives the same light as the morning at progress 0.
    if (phaseStarts[i] <= dayFraction && dayFraction <= phaseStarts[(i + 1) % kPhaseCount]) {
      phase = i;
      break;
    }
  }
  nextPhase = (phase + 1) % kPhaseCount;
  const double start = phaseStarts[phase];
  double end = phaseStarts[nextPhase];
  double fraction = dayFraction;
  if (start > end) {
    // The phase runs past midnight: its end, and a time after midnight,
    // belong to the next day.
    end += 1.0;
    // Example: if the night started at 0.1, the evening would run from 0.75 to 1.1, and a fraction
    // of 0.05 would count as 1.05, about 0.86 of the way through.
    if (fraction < start) {
      fraction += 1.0;
    }
  }
  // Phase starts out of order can leave the time outside the phase found,
  // and a phase may have no length: the light then stays between the two
  // phases' lights rather than running past them.
  const double length = end - start;
  phaseProgress = length > 0.0 ? std::clamp((fraction - start) / length, 0.0, 1.0) : 0.0;

  // Odd indices are the morning and the evening. Mirroring the weight before and after the power
  // turns the slow start into a fast one: at half progress with exponent 4 the night gives 0.0625
  // and the morning 0.9375. An exponent of 1 makes both linear.
  const bool fastStart = phase % 2 == 1;
  double weight = fastStart ? 1.0 - phaseProgress : phaseProgress;
  weight = std::pow(weight, colorExponents[phase]);
  colorBlend = fastStart ? 1.0 - weight : weight;
}

float SunLightSystem::blendPhaseValue(const PhaseValues<float>& values, const bool& linear) const {
  const double weight = linear ? phaseProgress : colorBlend;
  return values[phase] + (values[nextPhase] - values[phase]) * static_cast<float>(weight);
}

D3DXCOLOR& SunLightSystem::blendPhaseColor(D3DXCOLOR& out, const PhaseValues<D3DXCOLOR>& colors,
                                           const bool& linear) const {
  const double weight = linear ? phaseProgress : colorBlend;
  D3DXColorLerp(&out, &colors[phase], &colors[nextPhase], static_cast<float>(weight));
  return out;
}

void SunLightSystem::updateClouds() {
  const float weight = static_cast<float>(colorBlend);
  for (CloudParam& cloud : cloudParams) {
    // An entry without a target keeps its previously blended values until one is set and update()
    // runs.
    if (!cloud.layer) {
      continue;
    }
    D3DXColorLerp(&cloud.color, &cloud.colors[phase], &cloud.colors[nextPhase], weight);
    D3DXVec2Lerp(&cloud.densityOffset, &cloud.densityOffsets[phase],
                 &cloud.densityOffsets[nextPhase], weight);
    cloud.speed = cloud.speeds[phase] + (cloud.speeds[nextPhase] - cloud.speeds[phase]) * weight;
    cloud.layer->setCloudColor(cloud.color.r, cloud.color.g, cloud.color.b, cloud.color.a);
    cloud.layer->setCloudDensityOffset(cloud.densityOffset.x, cloud.densityOffset.y);
    cloud.layer->setCloudSpeed(cloud.speed);
  }
}

bool SunLightSystem::setCloudTarget(std::size_t index, BaseObjekt* target) {
  if (index >= cloudParams.size()) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"SunLightSystem: no cloud entry ", std::to_wstring(index),
             L" to drive a sky object; ignored"});
    return false;
  }
  // Casts across to the cloud side of the object. A null target also yields null here, so the test
  // below refuses only an object that has no such side.
  auto* layer = dynamic_cast<CloudLayer*>(target);
  if (target && !layer) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"SunLightSystem: ", target->getName(), L" has no clouds to drive; ignored"});
    return false;
  }
  // The reference taken here keeps the object alive for as long as the layer pointer is used, so
  // the two are always set together.
  cloudParams[index].target.reset(target);
  cloudParams[index].layer = layer;
  return true;
}

}  // namespace Zelvo
