#pragma once
// Direct3DX's keyframe animation: animation sets of scale, rotation and
// translation keys per named output, and a controller that plays sets on
// tracks and writes the outputs' matrices.
//
//   ID3DXKeyframedAnimationSet* walk = nullptr;
//   D3DXCreateKeyframedAnimationSet("walk", 30.0, D3DXPLAY_LOOP, 1, 0, nullptr, &walk);
//   walk->RegisterAnimationSRTKeys("leg", 0, 2, 0, nullptr, rotationKeys, nullptr, nullptr);
//   ID3DXAnimationController* controller = nullptr;
//   D3DXCreateAnimationController(8, 4, 2, 0, &controller);
//   controller->RegisterAnimationOutput("leg", &legFrame->TransformationMatrix, 0, 0, 0);
//   controller->RegisterAnimationSet(walk);
//   controller->SetTrackAnimationSet(0, walk);
//   controller->AdvanceTime(1.0 / 30, nullptr);   // legFrame's matrix is the pose now
//
// Key times are in the set's ticks; positions and periods in seconds. A set's
// period is its last key time (the largest of all its animations). Between
// keys scale and translation are interpolated linearly and rotation
// spherically; before the first key and after the last the end key holds.
// An animation without scale keys gives unit scale, without rotation keys
// no rotation, without translation keys no translation.
//
// AdvanceTime moves the controller's time and the position of every enabled
// track by the time times the track's speed, then writes every output that
// some enabled track's set animates: the tracks' scales, rotations and
// translations blended by their weights (weights summing to 0 leave the
// output as it is), composed as scale, then rotation, then translation.
// Priorities are kept but do not change the blend. Outputs no enabled track
// animates keep what they hold. Callback keys and events are not supported:
// sets are made without callback keys, and the handler is never called.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>

// Win32's name for a double, which only the animation interfaces use.
using DOUBLE = double;

enum D3DXPLAYBACK_TYPE : DWORD {
  D3DXPLAY_LOOP = 0,
  D3DXPLAY_ONCE = 1,
  D3DXPLAY_PINGPONG = 2,
};

enum D3DXPRIORITY_TYPE : DWORD {
  D3DXPRIORITY_LOW = 0,
  D3DXPRIORITY_HIGH = 1,
};

struct D3DXKEY_VECTOR3 {
  FLOAT Time;
  D3DXVECTOR3 Value;
};

struct D3DXKEY_QUATERNION {
  FLOAT Time;
  D3DXQUATERNION Value;
};

struct D3DXKEY_CALLBACK {
  FLOAT Time;
  LPVOID pCallbackData;
};

struct D3DXTRACK_DESC {
  D3DXPRIORITY_TYPE Priority;
  FLOAT Weight;
  FLOAT Speed;
  DOUBLE Position;
  BOOL Enable;
};

class ID3DXAnimationSet : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0012, 0x0009, {'z', 'e', 'l', 'v', 'o', 'a', 's', 't'}};

  virtual LPCSTR GetName() = 0;
  virtual DOUBLE GetPeriod() = 0;
  // A track position (seconds) as a position within the period: wrapped for
  // loops, held at the ends for ONCE, back and forth for PINGPONG.
  virtual DOUBLE GetPeriodicPosition(DOUBLE Position) = 0;
  virtual UINT GetNumAnimations() = 0;
  virtual HRESULT GetAnimationNameByIndex(UINT Index, LPCSTR* ppName) = 0;
  virtual HRESULT GetAnimationIndexByName(LPCSTR pName, UINT* pIndex) = 0;
  // The animation's pose at a periodic position (seconds).
  virtual HRESULT GetSRT(DOUBLE PeriodicPosition, UINT Animation, D3DXVECTOR3* pScale,
                         D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) = 0;
};
using LPD3DXANIMATIONSET = ID3DXAnimationSet*;

class ID3DXKeyframedAnimationSet : public ID3DXAnimationSet {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0013, 0x0009, {'z', 'e', 'l', 'v', 'o', 'k', 'a', 's'}};

  virtual D3DXPLAYBACK_TYPE GetPlaybackType() = 0;
  virtual DOUBLE GetSourceTicksPerSecond() = 0;
  // Adds an animation of the output pName. Each key list must be sorted by
  // time, with finite values; a list may be empty (its pointer then null).
  // D3DERR_INVALIDCALL for an unsorted or non-finite list, a name already
  // animated or more animations than the set was made for.
  virtual HRESULT RegisterAnimationSRTKeys(LPCSTR pName, UINT NumScaleKeys, UINT NumRotationKeys,
                                           UINT NumTranslationKeys,
                                           const D3DXKEY_VECTOR3* pScaleKeys,
                                           const D3DXKEY_QUATERNION* pRotationKeys,
                                           const D3DXKEY_VECTOR3* pTranslationKeys,
                                           DWORD* pAnimationIndex) = 0;
};
using LPD3DXKEYFRAMEDANIMATIONSET = ID3DXKeyframedAnimationSet*;

class ID3DXAnimationCallbackHandler {
 public:
  virtual HRESULT HandleCallback(UINT Track, LPVOID pCallbackData) = 0;

 protected:
  ~ID3DXAnimationCallbackHandler() = default;
};
using LPD3DXANIMATIONCALLBACKHANDLER = ID3DXAnimationCallbackHandler*;

class ID3DXAnimationController : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0014, 0x0009, {'z', 'e', 'l', 'v', 'o', 'a', 'c', 't'}};

  virtual UINT GetMaxNumAnimationOutputs() = 0;
  virtual UINT GetMaxNumAnimationSets() = 0;
  virtual UINT GetMaxNumTracks() = 0;
  virtual UINT GetMaxNumEvents() = 0;

  // Where the pose of the output pName goes: a matrix, and/or the scale,
  // rotation and translation apart. The pointers must outlive the
  // controller and its clones. D3DERR_INVALIDCALL for a name registered
  // already, no target at all or more outputs than the maximum.
  virtual HRESULT RegisterAnimationOutput(LPCSTR pName, D3DXMATRIX* pMatrix, D3DXVECTOR3* pScale,
                                          D3DXQUATERNION* pRotation, D3DXVECTOR3* pTranslation) = 0;
  // The controller holds a reference on each set registered.
  virtual HRESULT RegisterAnimationSet(LPD3DXANIMATIONSET pAnimSet) = 0;
  // Also takes the set off every track that plays it.
  virtual HRESULT UnregisterAnimationSet(LPD3DXANIMATIONSET pAnimSet) = 0;
  virtual UINT GetNumAnimationSets() = 0;
  // One reference added for the caller.
  virtual HRESULT GetAnimationSet(UINT Index, LPD3DXANIMATIONSET* ppAnimationSet) = 0;
  virtual HRESULT GetAnimationSetByName(LPCSTR szName, LPD3DXANIMATIONSET* ppAnimationSet) = 0;

  virtual HRESULT AdvanceTime(DOUBLE TimeDelta,
                              LPD3DXANIMATIONCALLBACKHANDLER pCallbackHandler) = 0;
  // Time back to 0; track positions stay.
  virtual HRESULT ResetTime() = 0;
  virtual DOUBLE GetTime() = 0;

  // A set on a track must be registered with the controller first.
  // Null takes the track's set off.
  virtual HRESULT SetTrackAnimationSet(UINT Track, LPD3DXANIMATIONSET pAnimSet) = 0;
  // The track's set with one reference added, or null and S_OK when the
  // track plays none.
  virtual HRESULT GetTrackAnimationSet(UINT Track, LPD3DXANIMATIONSET* ppAnimSet) = 0;
  virtual HRESULT SetTrackPriority(UINT Track, D3DXPRIORITY_TYPE Priority) = 0;
  virtual HRESULT SetTrackSpeed(UINT Track, FLOAT Speed) = 0;
  virtual HRESULT SetTrackWeight(UINT Track, FLOAT Weight) = 0;
  virtual HRESULT SetTrackPosition(UINT Track, DOUBLE Position) = 0;
  virtual HRESULT SetTrackEnable(UINT Track, BOOL Enable) = 0;
  virtual HRESULT SetTrackDesc(UINT Track, const D3DXTRACK_DESC* pDesc) = 0;
  virtual HRESULT GetTrackDesc(UINT Track, D3DXTRACK_DESC* pDesc) = 0;

  // An independent controller with the given maxima, starting from this
  // one's state: its outputs, sets, tracks and time. D3DERR_INVALIDCALL when
  // the state does not fit the new maxima.
  virtual HRESULT CloneAnimationController(UINT MaxNumAnimationOutputs, UINT MaxNumAnimationSets,
                                           UINT MaxNumTracks, UINT MaxNumEvents,
                                           ID3DXAnimationController** ppAnimController) = 0;
};
using LPD3DXANIMATIONCONTROLLER = ID3DXAnimationController*;

constexpr IID IID_ID3DXAnimationSet = ID3DXAnimationSet::kIid;
constexpr IID IID_ID3DXKeyframedAnimationSet = ID3DXKeyframedAnimationSet::kIid;
constexpr IID IID_ID3DXAnimationController = ID3DXAnimationController::kIid;

// A set for NumAnimations outputs. D3DERR_INVALIDCALL for a null name or
// out pointer, ticks per second that are not positive and finite, or
// callback keys (not supported).
HRESULT D3DXCreateKeyframedAnimationSet(LPCSTR pName, DOUBLE TicksPerSecond,
                                        D3DXPLAYBACK_TYPE Playback, UINT NumAnimations,
                                        UINT NumCallbackKeys, const D3DXKEY_CALLBACK* pCallbackKeys,
                                        LPD3DXKEYFRAMEDANIMATIONSET* ppAnimationSet);

// Tracks start disabled except track 0, at weight 1, speed 1, position 0,
// low priority. D3DERR_INVALIDCALL without any output, set or track.
HRESULT D3DXCreateAnimationController(UINT MaxNumMatrices, UINT MaxNumAnimationSets,
                                      UINT MaxNumTracks, UINT MaxNumEvents,
                                      LPD3DXANIMATIONCONTROLLER* ppAnimController);
