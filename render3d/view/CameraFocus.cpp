/*
 * Finds how far away a camera focuses, lets the focal distance follow and stores the settings as
 * node attributes. searchDepth or targetFarPlane sets target, moveTowardTarget then brings
 * distance nearer to it step by step, and focalLength works from distance. Neither search looks at
 * calcType, so choosing the one that fits is up to the caller.
 */
#include "render3d/view/CameraFocus.h"

#include <algorithm>
#include <cmath>

#include <core/Angles.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

const wchar_t* focusCalcTypeWord(std::int32_t type) {
  switch (type) {
    case CameraFocus::ZBUFFER:
      return L"ZBUFFER";
    case CameraFocus::OTHER:
      return L"OTHER";
    default:
      return L"FDCT_NULL";
  }
}

// A word other than these two becomes NONE without a warning, FDCT_NULL among them, and NONE stops
// moveTowardTarget.
std::int32_t focusCalcTypeOf(const std::wstring& word) {
  if (word == L"ZBUFFER") {
    return CameraFocus::ZBUFFER;
  }
  return word == L"OTHER" ? CameraFocus::OTHER : CameraFocus::NONE;
}

void warnFocus(const std::wstring& cameraName, const std::wstring& what) {
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"Camera ", cameraName, L": ", what, L"; the old value stays"});
}

void readFocusCount(const XMLNode& node, const wchar_t* key, std::uint32_t limit,
                    std::uint32_t& field, const std::wstring& cameraName) {
  // The attribute is read into a copy so that a refused value does not reach the field. The limit
  // itself is allowed: with a limit of 64, 64 is taken and 65 is not.
  std::uint32_t value = field;
  if (!readAttribute(node, key, value)) {
    return;
  }
  if (value > limit) {
    warnFocus(cameraName, std::wstring(key) + L" " + std::to_wstring(value) + L" is more than " +
                              std::to_wstring(limit));
    return;
  }
  field = value;
}

void readFocusNumber(const XMLNode& node, const wchar_t* key, float& field,
                     const std::wstring& cameraName) {
  float value = field;
  if (!readAttribute(node, key, value)) {
    return;
  }
  // A NaN in changeSpeed would turn distance into NaN for good, because each step builds on the
  // last distance.
  if (!std::isfinite(value)) {
    warnFocus(cameraName, std::wstring(key) + L" is not a number");
    return;
  }
  field = value;
}

}  // namespace

void CameraFocus::searchDepth(const DepthProbe& probe, double fieldOfView, const D3DXVECTOR3& eye,
                              double zFar) {
  // target serves as the running sum of distances until settleTarget divides it by hits, so both
  // must start at zero.
  target = 0.0f;
  hits = 0;
  const double spread = fieldOfView != 0.0 ? angle / fieldOfView * 0.5 : 0.0;
  for (std::uint32_t ring = 0; ring <= rings; ++ring) {
    // One ring more than rings is sampled, and the zero case avoids a division. With angle 10,
    // fieldOfView 40 and one ring, spread is 0.125 and the two radii are 0.125 and 0.25.
    const double radius = rings == 0 ? 0.0 : spread * (ring + 1) / rings;
    for (std::uint32_t sample = 0; sample < samples; ++sample) {
      const float turn =
          static_cast<float>(sample) / static_cast<float>(samples) * 360.0f * kRadiansPerDegree;
      const D3DXVECTOR2 screen(static_cast<float>(0.5 + std::cos(turn) * radius),
                               static_cast<float>(0.5 + std::sin(turn) * radius));
      const int mode = ring == 0 || sample == 0 ? 0 : -1;
      D3DXVECTOR3 hit;
      if (probe(hit, screen, mode)) {
        const D3DXVECTOR3 toHit = hit - eye;
        target += D3DXVec3Length(&toHit);
        ++hits;
      }
    }
  }
  settleTarget(zFar);
}

void CameraFocus::targetFarPlane(double zFar) {
  target = 0.0f;
  hits = 0;
  settleTarget(zFar);
}

void CameraFocus::settleTarget(double zFar) {
  // Without a hit there is no mean to take, which is also the case when samples is 0. Hits at 10
  // and 20 give (10 + 20) / 2 = 15.
  if (hits == 0) {
    target = static_cast<float>(zFar);
  } else {
    target /= static_cast<float>(hits);
  }
}

void CameraFocus::moveTowardTarget(double seconds) {
  if (calcType == NONE) {
    return;
  }
  // The cap keeps a long frame from overshooting. At speed 4 and 0.1 seconds the share is 0.4, so
  // from 0 toward 10 the distance goes to 4, then to 6.4.
  const float share = std::min(static_cast<float>(changeSpeed * seconds), 1.0f);
  distance += (target - distance) * share;
}

float CameraFocus::focalLength(double zNear, double zFar) const {
  return static_cast<float>(zFar *
                            (lengthMin + distance / (zFar - zNear) * (lengthMax - lengthMin)));
}

void CameraFocus::save(XMLNode& node) const {
  node.addAttribute(new XMLAttribute(L"FOCAL_SAMPLES", samples));
  node.addAttribute(new XMLAttribute(L"FOCAL_RINGS", rings));
  node.addAttribute(new XMLAttribute(L"FOCAL_WINKEL", angle));
  node.addAttribute(new XMLAttribute(L"FOCAL_CHANGE_SPEED", changeSpeed));
  node.addAttribute(new XMLAttribute(L"FOCAL_LENGTH_MIN", lengthMin));
  node.addAttribute(new XMLAttribute(L"FOCAL_LENGTH_MAX", lengthMax));
  node.addAttribute(new XMLAttribute(L"CALC_FOCAL_LENGTH", calcLength));
  node.addAttribute(new XMLAttribute(L"CALC_FOCAL_DIST", calcDist));
  node.addAttribute(new XMLAttribute(L"CALC_TYPE", focusCalcTypeWord(calcType)));
}

void CameraFocus::load(const XMLNode& node, const std::wstring& cameraName) {
  // Both counts are loop bounds in searchDepth, so these limits hold a loaded camera to 17 rings
  // of 64 samples.
  readFocusCount(node, L"FOCAL_SAMPLES", kMaxSamples, samples, cameraName);
  readFocusCount(node, L"FOCAL_RINGS", kMaxRings, rings, cameraName);
  readFocusNumber(node, L"FOCAL_WINKEL", angle, cameraName);
  readFocusNumber(node, L"FOCAL_CHANGE_SPEED", changeSpeed, cameraName);
  readFocusNumber(node, L"FOCAL_LENGTH_MIN", lengthMin, cameraName);
  readFocusNumber(node, L"FOCAL_LENGTH_MAX", lengthMax, cameraName);
  readAttribute(node, L"CALC_FOCAL_LENGTH", calcLength);
  readAttribute(node, L"CALC_FOCAL_DIST", calcDist);
  std::wstring word;
  if (readAttribute(node, L"CALC_TYPE", word)) {
    calcType = focusCalcTypeOf(word);
  }
}

}  // namespace Zelvo
