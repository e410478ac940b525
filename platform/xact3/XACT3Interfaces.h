#pragma once
// The sound engine's interfaces: the engine, wave banks, sound banks and
// cues. Our objects implement every method declared here; methods that this
// system never calls are left out.
//
// Lifetimes: the engine is reference counted (IUnknown). Banks and cues are
// not: each lives until its Destroy or until the engine's last Release,
// whichever comes first, so never touch one after that Release. A cue's
// sound is the engine's own: Destroy on a playing cue forgets the handle and
// lets the sound play to its end. After ShutDown every cue reads as stopped
// and calls that would make or change sound answer
// XACTENGINE_E_NOTINITIALIZED.
//
// Threads: every call comes from the main thread. The engine mixes on the
// backend's audio thread under its own lock and hands notifications to the
// main thread in DoWork.

#include <platform/win32/IUnknown.h>
#include <platform/xact3/WaveFormat.h>
#include <platform/xact3/XACT3Errors.h>
#include <platform/xact3/XACT3Types.h>

class IXACT3Cue {
 public:
  // Starts a prepared cue. XACTENGINE_E_INVALIDUSAGE when it has played
  // already; XACTENGINE_E_NOWAVEBANK when its wave bank or wave is missing.
  virtual HRESULT Play() = 0;
  // XACT_FLAG_STOP_RELEASE: fades out over the cue's release time, then
  // stops; XACT_FLAG_STOP_IMMEDIATE: stops at once. Stopping a stopped or
  // stopping cue changes nothing and succeeds.
  virtual HRESULT Stop(DWORD dwFlags) = 0;
  // One XACT_CUESTATE_* value.
  virtual HRESULT GetState(DWORD* pdwState) = 0;
  // Forgets the handle; see the top of this file.
  virtual HRESULT Destroy() = 0;
  // Gains from source channels to output channels, row per source channel
  // (src * dst floats). Mono or stereo sources, up to 8 outputs; only the
  // first two outputs are heard.
  virtual HRESULT SetMatrixCoefficients(UINT32 uSrcChannelCount, UINT32 uDstChannelCount,
                                        float* pMatrixCoefficients) = 0;
  // Cue variables: "Volume" (percent 0..100, default 100, a gain on this
  // cue) is the only one. An unknown name answers XACTVARIABLEINDEX_INVALID.
  virtual XACTVARIABLEINDEX GetVariableIndex(PCSTR szFriendlyName) = 0;
  virtual HRESULT SetVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE nValue) = 0;
  virtual HRESULT GetVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE* nValue) = 0;

 protected:
  virtual ~IXACT3Cue() = default;
};

class IXACT3WaveBank {
 public:
  virtual HRESULT Destroy() = 0;

 protected:
  virtual ~IXACT3WaveBank() = default;
};

class IXACT3SoundBank {
 public:
  // The cue named exactly `szFriendlyName` (bytes compared), or
  // XACTINDEX_INVALID.
  virtual XACTINDEX GetCueIndex(PCSTR szFriendlyName) = 0;
  // A new cue instance, prepared but not playing. Flags and the time offset
  // are not used. XACTENGINE_E_INVALIDCUEINDEX for a bad index.
  virtual HRESULT Prepare(XACTINDEX nCueIndex, DWORD dwFlags, XACTTIME timeOffset,
                          IXACT3Cue** ppCue) = 0;
  // Prepare and Play in one. With ppCue null the cue lives only while it
  // plays; else the caller gets the handle as from Prepare.
  virtual HRESULT Play(XACTINDEX nCueIndex, DWORD dwFlags, XACTTIME timeOffset,
                       IXACT3Cue** ppCue) = 0;
  // Stops every playing instance of the cue (flags as IXACT3Cue::Stop).
  virtual HRESULT Stop(XACTINDEX nCueIndex, DWORD dwFlags) = 0;
  // Stops this bank's cues at once and forgets the handle.
  virtual HRESULT Destroy() = 0;

 protected:
  virtual ~IXACT3SoundBank() = default;
};

class IXACT3Engine : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A1C0E70, 0x3D5B, 0x4E2A, {0x9C, 0x21, 0x7A, 0x5E, 0x11, 0x04, 0xC3, 0x01}};

  // The format the engine mixes into: 2 channels (SPEAKER_STEREO), 32-bit
  // float, 44100 Hz. Works before Initialize and without audio output.
  virtual HRESULT GetFinalMixFormat(WAVEFORMATEXTENSIBLE* pFinalMixFormat) = 0;
  // Reads the global settings (null or empty: no variables or categories)
  // and opens the audio output. The engine is usable after any answer except
  // E_INVALIDARG and XACTENGINE_E_ALREADYINITIALIZED: without an audio
  // device it answers XACTENGINE_E_NOAUDIODEVICE and stays silent, with
  // settings it cannot read XACTENGINE_E_INVALIDDATA and has none.
  virtual HRESULT Initialize(const XACT_RUNTIME_PARAMETERS* pParams) = 0;
  // Closes the audio output and stops every cue; no notification comes
  // after it.
  virtual HRESULT ShutDown() = 0;
  // Advances cues (ends, fades) and calls the notification callback for what
  // happened since the last call, on the calling thread.
  virtual HRESULT DoWork() = 0;

  // Banks from bytes in our formats (FORMATS.md). The bytes are copied, so
  // the caller may free them. Flags and allocation attributes are not used.
  virtual HRESULT CreateSoundBank(const void* pvBuffer, DWORD dwSize, DWORD dwFlags,
                                  DWORD dwAllocAttributes, IXACT3SoundBank** ppSoundBank) = 0;
  virtual HRESULT CreateInMemoryWaveBank(const void* pvBuffer, DWORD dwSize, DWORD dwFlags,
                                         DWORD dwAllocAttributes, IXACT3WaveBank** ppWaveBank) = 0;

  // Only XACTNOTIFICATIONTYPE_CUESTOP is reported; it needs the runtime
  // parameters' callback (else XACTENGINE_E_NONOTIFICATIONCALLBACK).
  virtual HRESULT RegisterNotification(const XACT_NOTIFICATION_DESCRIPTION* pNotificationDesc) = 0;
  virtual HRESULT UnRegisterNotification(
      const XACT_NOTIFICATION_DESCRIPTION* pNotificationDesc) = 0;

  // Global variables of the settings, found by their exact name;
  // XACTVARIABLEINDEX_INVALID when there is none. Set clamps to the
  // variable's range; a bad index answers XACTENGINE_E_INVALIDVARIABLEINDEX.
  virtual XACTVARIABLEINDEX GetGlobalVariableIndex(PCSTR szFriendlyName) = 0;
  virtual HRESULT SetGlobalVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE nValue) = 0;
  virtual HRESULT GetGlobalVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE* nValue) = 0;

 protected:
  ~IXACT3Engine() override = default;
};

constexpr IID IID_IXACT3Engine = IXACT3Engine::kIid;
