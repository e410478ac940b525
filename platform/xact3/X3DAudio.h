#pragma once
// 3D placement of cues: a listener and an emitter give the gains from the
// emitter's channels to the output channels (and distance, angle, Doppler),
// which XACT3DApply hands to a cue.
//
// Our calculation is simple: the gain falls with distance as
// 1 / max(1, distance / CurveDistanceScaler) (or follows the emitter's volume
// curve when it has one), and the emitter's direction relative to the
// listener pans it between the left and right outputs with constant power.

#include <platform/xact3/XACT3Interfaces.h>

constexpr int X3DAUDIO_HANDLE_BYTESIZE = 20;
using X3DAUDIO_HANDLE = BYTE[X3DAUDIO_HANDLE_BYTESIZE];

struct X3DAUDIO_VECTOR {
  float x;
  float y;
  float z;
};

// Direction-dependent scaling; ignored by our calculation.
struct X3DAUDIO_CONE {
  float InnerAngle;
  float OuterAngle;
  float InnerVolume;
  float OuterVolume;
  float InnerLPF;
  float OuterLPF;
  float InnerReverb;
  float OuterReverb;
};

// A piecewise-linear curve over normalised distance (distance divided by
// the curve distance scaler); points in ascending distance.
struct X3DAUDIO_DISTANCE_CURVE_POINT {
  float Distance;
  float DSPSetting;
};
struct X3DAUDIO_DISTANCE_CURVE {
  X3DAUDIO_DISTANCE_CURVE_POINT* pPoints;
  UINT32 PointCount;
};

struct X3DAUDIO_LISTENER {
  X3DAUDIO_VECTOR OrientFront;  // unit length, orthonormal to OrientTop
  X3DAUDIO_VECTOR OrientTop;
  X3DAUDIO_VECTOR Position;
  X3DAUDIO_VECTOR Velocity;
  X3DAUDIO_CONE* pCone;
};

struct X3DAUDIO_EMITTER {
  X3DAUDIO_CONE* pCone;
  X3DAUDIO_VECTOR OrientFront;
  X3DAUDIO_VECTOR OrientTop;
  X3DAUDIO_VECTOR Position;
  X3DAUDIO_VECTOR Velocity;
  float InnerRadius;
  float InnerRadiusAngle;
  UINT32 ChannelCount;  // 1 or 2
  float ChannelRadius;
  float* pChannelAzimuths;
  X3DAUDIO_DISTANCE_CURVE* pVolumeCurve;  // null: 1 / distance
  X3DAUDIO_DISTANCE_CURVE* pLFECurve;
  X3DAUDIO_DISTANCE_CURVE* pLPFDirectCurve;
  X3DAUDIO_DISTANCE_CURVE* pLPFReverbCurve;
  X3DAUDIO_DISTANCE_CURVE* pReverbCurve;
  float CurveDistanceScaler;  // > 0
  float DopplerScaler;
};

// The results. The caller provides the matrix (SrcChannelCount x
// DstChannelCount floats) and delay buffers and sets the two counts.
struct X3DAUDIO_DSP_SETTINGS {
  float* pMatrixCoefficients;
  float* pDelayTimes;
  UINT32 SrcChannelCount;
  UINT32 DstChannelCount;
  float LPFDirectCoefficient;
  float LPFReverbCoefficient;
  float ReverbLevel;
  float DopplerFactor;           // 1: no shift
  float EmitterToListenerAngle;  // radians
  float EmitterToListenerDistance;
  float EmitterVelocityComponent;
  float ListenerVelocityComponent;
};

// Stores the engine's output layout in `instance`. E_INVALIDARG without an
// engine.
HRESULT XACT3DInitialize(IXACT3Engine* pEngine, X3DAUDIO_HANDLE instance);
// Fills the DSP settings. E_INVALIDARG for null records, an uninitialised
// handle, a missing matrix, or channel counts outside 1..2 (source) and
// 1..8 (destination).
HRESULT XACT3DCalculate(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* pListener,
                        X3DAUDIO_EMITTER* pEmitter, X3DAUDIO_DSP_SETTINGS* pDSPSettings);
// Sets the cue's matrix coefficients from the settings.
HRESULT XACT3DApply(const X3DAUDIO_DSP_SETTINGS* pDSPSettings, IXACT3Cue* pCue);
