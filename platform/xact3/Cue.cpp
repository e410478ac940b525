/*
 * Implements the cue handle as a thin front for a Voice shared with the mixer. Play resolves the
 * wave and category by name through the engine, fills in the voice and passes it to the mixer;
 * from then on Stop, GetState, the matrix and the volume go through mixer calls instead of
 * touching the voice directly. A cue plays once: after Play its voice is no longer Prepared, and a
 * further Play is refused.
 */
#include "platform/xact3/Cue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <platform/backend/PlatformLog.h>
#include <platform/xact3/Engine.h>

namespace platform::xact3 {

namespace {

constexpr XACTVARIABLEINDEX kVolumeVariable = 0;

}  // namespace

Cue::Cue(Engine& engine, IXACT3SoundBank* bank, XACTINDEX index, const CueInfo& info)
    : engine_(engine), info_(info), voice_(std::make_shared<Voice>()) {
  // These three identify the cue when the engine reports that its voice has ended, and the handle
  // there is matched against the living cues.
  voice_->handle = this;
  voice_->bank = bank;
  voice_->cueIndex = index;
}

HRESULT Cue::Play() {
  if (!engine_.running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (engine_.mixer().state(*voice_) != Voice::State::Prepared) {
    return XACTENGINE_E_INVALIDUSAGE;
  }
  // Looked up at play time, so the wave bank may be created after the cue. On failure the voice
  // stays Prepared and Play can be tried again.
  std::shared_ptr<const Wave> wave = engine_.findWave(info_.waveBank, info_.wave);
  if (!wave) {
    backend::logLine("xact3: cue " + info_.name + " has no wave " + info_.waveBank + "/" +
                     info_.wave);
    return XACTENGINE_E_NOWAVEBANK;
  }
  // The mixer does not see the voice before play(), whose lock publishes
  // these fields to the audio thread.
  voice_->step = mixStep(wave->sampleRate);
  // Moves the pointer away, so the step above has to be taken from the wave first.
  voice_->wave = std::move(wave);
  voice_->volume = info_.volume;
  voice_->category = engine_.categoryIndex(info_.category);
  // -1 stands for endless looping; other counts are the repeats after the first pass, so 2 plays
  // the wave three times.
  voice_->loopsLeft = info_.loopCount == kLoopForever ? -1 : info_.loopCount;
  // Multiplied in 64 bits, since a long release times the rate can pass 32 bits. 1000 ms gives
  // exactly kMixRate frames.
  voice_->releaseFrames =
      static_cast<std::uint32_t>(std::uint64_t{info_.releaseMs} * kMixRate / 1000);
  engine_.mixer().play(voice_);
  return S_OK;
}

HRESULT Cue::Stop(DWORD dwFlags) {
  if (!engine_.running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  engine_.mixer().stop(*voice_, (dwFlags & XACT_FLAG_STOP_IMMEDIATE) != 0);
  return S_OK;
}

HRESULT Cue::GetState(DWORD* pdwState) {
  if (!pdwState) {
    return E_INVALIDARG;
  }
  switch (engine_.mixer().state(*voice_)) {
    case Voice::State::Prepared:
      *pdwState = XACT_CUESTATE_PREPARED;
      break;
    case Voice::State::Playing:
      *pdwState = XACT_CUESTATE_PLAYING;
      break;
    case Voice::State::Releasing:
      *pdwState = XACT_CUESTATE_STOPPING;
      break;
    case Voice::State::Stopped:
      *pdwState = XACT_CUESTATE_STOPPED;
      break;
  }
  return S_OK;
}

HRESULT Cue::Destroy() {
  // Nothing of this object may be used after this call.
  engine_.destroyCue(this);  // deletes this
  return S_OK;
}

void Cue::forget() {
  engine_.mixer().forgetHandle(*voice_);
}

HRESULT Cue::SetMatrixCoefficients(UINT32 uSrcChannelCount, UINT32 uDstChannelCount,
                                   float* pMatrixCoefficients) {
  // The voice takes one or two source channels, and the caller's array must hold sources times
  // destinations values.
  if (!pMatrixCoefficients || uSrcChannelCount < 1 || uSrcChannelCount > 2 ||
      uDstChannelCount < 1 || uDstChannelCount > 8) {
    return E_INVALIDARG;
  }
  Matrix matrix{};
  // One row per source channel, uDstChannelCount values long, of which the first two are used.
  // With 2 sources and 6 outputs, the second row starts at element 6, and elements 6 and 7 become
  // its left and right gain; the other outputs are dropped.
  for (UINT32 s = 0; s < uSrcChannelCount; ++s) {
    const float* row = pMatrixCoefficients + s * uDstChannelCount;
    // A mono output is heard on both sides.
    matrix[s] = {row[0], uDstChannelCount > 1 ? row[1] : row[0]};
  }
  engine_.mixer().setMatrix(*voice_, static_cast<int>(uSrcChannelCount), matrix);
  return S_OK;
}

XACTVARIABLEINDEX Cue::GetVariableIndex(PCSTR szFriendlyName) {
  if (szFriendlyName && std::strcmp(szFriendlyName, "Volume") == 0) {
    return kVolumeVariable;
  }
  return XACTVARIABLEINDEX_INVALID;
}

HRESULT Cue::SetVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE nValue) {
  if (nIndex != kVolumeVariable) {
    return XACTENGINE_E_INVALIDVARIABLEINDEX;
  }
  // std::clamp would let a NaN through to the gain.
  if (std::isnan(nValue)) {
    return E_INVALIDARG;
  }
  volume_ = std::clamp(nValue, 0.0f, 100.0f);
  // Percent to factor: 50 becomes 0.5.
  engine_.mixer().setCueGain(*voice_, volume_ / 100.0f);
  return S_OK;
}

HRESULT Cue::GetVariable(XACTVARIABLEINDEX nIndex, XACTVARIABLEVALUE* nValue) {
  if (!nValue) {
    return E_INVALIDARG;
  }
  if (nIndex != kVolumeVariable) {
    return XACTENGINE_E_INVALIDVARIABLEINDEX;
  }
  *nValue = volume_;
  return S_OK;
}

}  // namespace platform::xact3
