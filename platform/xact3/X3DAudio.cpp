/*
 * Turns the positions of a listener and an emitter into a gain matrix for a cue. XACT3DInitialize
 * marks a handle, which XACT3DCalculate demands before it does anything. The calculation takes the
 * emitter's bearing, gets a gain from the distance and a left-right split from the direction, and
 * writes one matrix row per source channel. XACT3DApply then passes the matrix to the cue, so it
 * must follow a calculation.
 */
#include "platform/xact3/X3DAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform::xact3 {
namespace {

// A handle is ours once it carries this mark, followed by the channel mask.
constexpr BYTE kHandleMark[4] = {'X', '3', 'D', 'A'};

struct Vec {
  float x, y, z;
};
Vec vec(const X3DAUDIO_VECTOR& v) {
  return {v.x, v.y, v.z};
}
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
float dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Left-handed, as the scene: top x front points to the right.
Vec cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float curveValue(const X3DAUDIO_DISTANCE_CURVE& curve, float distance) {
  const X3DAUDIO_DISTANCE_CURVE_POINT* p = curve.pPoints;
  // Nearer than the first point, the curve holds that point's value.
  if (distance <= p[0].Distance) {
    return p[0].DSPSetting;
  }
  for (UINT32 i = 1; i < curve.PointCount; ++i) {
    if (distance <= p[i].Distance) {
      const float span = p[i].Distance - p[i - 1].Distance;
      const float t = span > 0 ? (distance - p[i - 1].Distance) / span : 1.0f;
      // Between points (0, 1) and (1, 0), a distance of 0.25 gives t = 0.25 and a value of 0.75.
      return p[i - 1].DSPSetting + (p[i].DSPSetting - p[i - 1].DSPSetting) * t;
    }
  }
  // Past the last point the curve stays level. The caller has made sure there is at least one
  // point.
  return p[curve.PointCount - 1].DSPSetting;
}

float distanceGain(const X3DAUDIO_EMITTER& emitter, float distance) {
  const float scaled = distance / emitter.CurveDistanceScaler;
  const X3DAUDIO_DISTANCE_CURVE* curve = emitter.pVolumeCurve;
  if (curve && curve->pPoints && curve->PointCount > 0) {
    return curveValue(*curve, scaled);
  }
  // Full gain up to the scaler, then falling: with a scaler of 10, a distance of 40 gives 0.25.
  return 1.0f / std::max(1.0f, scaled);
}

// Where the emitter lies as the listener hears it: how far away, how far
// to the right, how far ahead.
struct Bearing {
  float distance, side, ahead;
};
Bearing bearingOf(const X3DAUDIO_LISTENER& listener, const X3DAUDIO_EMITTER& emitter) {
  const Vec toEmitter = vec(emitter.Position) - vec(listener.Position);
  const Vec front = vec(listener.OrientFront);
  // Top (0, 1, 0) and front (0, 0, 1) give right (1, 0, 0). The dot products below are true
  // lengths only while front and top are orthonormal.
  const Vec right = cross(vec(listener.OrientTop), front);
  return {std::sqrt(dot(toEmitter, toEmitter)), dot(toEmitter, right), dot(toEmitter, front)};
}

bool isOurHandle(const X3DAUDIO_HANDLE instance) {
  return instance && std::memcmp(instance, kHandleMark, sizeof kHandleMark) == 0;
}

}  // namespace
}  // namespace platform::xact3

HRESULT XACT3DInitialize(IXACT3Engine* pEngine, X3DAUDIO_HANDLE instance) {
  WAVEFORMATEXTENSIBLE format{};
  if (!pEngine || !instance || FAILED(pEngine->GetFinalMixFormat(&format))) {
    return E_INVALIDARG;
  }
  // The handle holds the mark in its first four bytes, the channel mask in the next four and zeros
  // in the rest.
  std::memset(instance, 0, X3DAUDIO_HANDLE_BYTESIZE);
  constexpr auto& mark = platform::xact3::kHandleMark;
  std::memcpy(instance, mark, sizeof mark);
  std::memcpy(instance + sizeof mark, &format.dwChannelMask, sizeof format.dwChannelMask);
  return S_OK;
}

HRESULT XACT3DCalculate(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* pListener,
                        X3DAUDIO_EMITTER* pEmitter, X3DAUDIO_DSP_SETTINGS* pDSPSettings) {
  if (!platform::xact3::isOurHandle(instance) || !pListener || !pEmitter || !pDSPSettings ||
      !pDSPSettings->pMatrixCoefficients) {
    return E_INVALIDARG;
  }
  X3DAUDIO_DSP_SETTINGS& dsp = *pDSPSettings;
  // Written as !(x > 0) so that a NaN scaler is refused along with zero and negative ones. All
  // checks come before the first write, so a refused call leaves the settings as they were.
  if (dsp.SrcChannelCount < 1 || dsp.SrcChannelCount > 2 || dsp.DstChannelCount < 1 ||
      dsp.DstChannelCount > 8 || !(pEmitter->CurveDistanceScaler > 0)) {
    return E_INVALIDARG;
  }

  const auto [distance, side, ahead] = platform::xact3::bearingOf(*pListener, *pEmitter);
  // -1 fully left ... 1 fully right; straight ahead when on top of the listener.
  const float pan = distance > 0 ? std::clamp(side / distance, -1.0f, 1.0f) : 0.0f;
  // The squares of cosine and sine add up to 1, so loudness holds across the pan: the centre gives
  // about 0.707 on both sides, fully right gives 0 and 1.
  const float angle = (pan + 1.0f) * std::numbers::pi_v<float> / 4.0f;  // constant power
  // Shared among the source channels, so that two equal channels add up to the gain of one.
  const float gain =
      platform::xact3::distanceGain(*pEmitter, distance) / static_cast<float>(dsp.SrcChannelCount);
  const float outputs[2] = {gain * std::cos(angle), gain * std::sin(angle)};

  for (UINT32 s = 0; s < dsp.SrcChannelCount; ++s) {
    float* row = dsp.pMatrixCoefficients + s * dsp.DstChannelCount;
    if (dsp.DstChannelCount == 1) {
      row[0] = gain;
      continue;
    }
    // Outputs after the first two stay silent.
    std::fill(row, row + dsp.DstChannelCount, 0.0f);
    row[0] = outputs[0];
    row[1] = outputs[1];
  }
  dsp.DopplerFactor = 1.0f;
  dsp.EmitterToListenerDistance = distance;
  // 0 is straight ahead, positive to the right and negative to the left; directly behind is pi in
  // size.
  dsp.EmitterToListenerAngle = distance > 0 ? std::atan2(side, ahead) : 0.0f;
  dsp.LPFDirectCoefficient = 0;
  dsp.LPFReverbCoefficient = 0;
  dsp.ReverbLevel = 0;
  dsp.EmitterVelocityComponent = 0;
  dsp.ListenerVelocityComponent = 0;
  return S_OK;
}

HRESULT XACT3DApply(const X3DAUDIO_DSP_SETTINGS* pDSPSettings, IXACT3Cue* pCue) {
  if (!pDSPSettings || !pCue) {
    return E_INVALIDARG;
  }
  return pCue->SetMatrixCoefficients(pDSPSettings->SrcChannelCount, pDSPSettings->DstChannelCount,
                                     pDSPSettings->pMatrixCoefficients);
}
