/*
 * Turns the cue indices of one bank file into cues that the engine makes and keeps. Prepare only
 * makes a cue, while Play also starts it. The bank has no list of its cues, so Stop asks the
 * engine for them.
 */
#include "platform/xact3/SoundBank.h"

#include <platform/xact3/Cue.h>
#include <platform/xact3/Engine.h>

namespace platform::xact3 {

XACTINDEX SoundBank::GetCueIndex(PCSTR szFriendlyName) {
  if (!szFriendlyName) {
    return XACTINDEX_INVALID;
  }
  // The match is exact, including case, and the first of equal names wins.
  for (std::size_t i = 0; i < file_.cues.size(); ++i) {
    if (file_.cues[i].name == szFriendlyName) {
      return static_cast<XACTINDEX>(i);
    }
  }
  return XACTINDEX_INVALID;
}

HRESULT SoundBank::Prepare(XACTINDEX nCueIndex, DWORD /*dwFlags*/, XACTTIME /*timeOffset*/,
                           IXACT3Cue** ppCue) {
  if (!ppCue) {
    return E_INVALIDARG;
  }
  *ppCue = nullptr;
  if (!engine_.running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (nCueIndex >= file_.cues.size()) {
    return XACTENGINE_E_INVALIDCUEINDEX;
  }
  *ppCue = engine_.makeCue(this, nCueIndex, file_.cues[nCueIndex]);
  return S_OK;
}

HRESULT SoundBank::Play(XACTINDEX nCueIndex, DWORD dwFlags, XACTTIME timeOffset,
                        IXACT3Cue** ppCue) {
  IXACT3Cue* cue = nullptr;
  HRESULT result = Prepare(nCueIndex, dwFlags, timeOffset, &cue);
  if (SUCCEEDED(result)) {
    result = cue->Play();
  }
  if (FAILED(result)) {
    // The cue is null if Prepare failed; one that was made but could not start is destroyed, so
    // the caller gets null.
    if (cue) {
      cue->Destroy();
    }
    cue = nullptr;
  } else if (!ppCue) {
    // The caller gets no handle to destroy, so the cue has to go by itself.
    static_cast<Cue*>(cue)->destroyWhenEnded();
  }
  if (ppCue) {
    *ppCue = cue;
  }
  return result;
}

HRESULT SoundBank::Stop(XACTINDEX nCueIndex, DWORD dwFlags) {
  if (!engine_.running()) {
    return XACTENGINE_E_NOTINITIALIZED;
  }
  if (nCueIndex >= file_.cues.size()) {
    return XACTENGINE_E_INVALIDCUEINDEX;
  }
  // Finding no cue with this index still counts as success.
  for (Cue* cue : engine_.cuesOf(this)) {
    if (cue->index() == nCueIndex) {
      cue->Stop(dwFlags);
    }
  }
  return S_OK;
}

HRESULT SoundBank::Destroy() {
  // No member may be used after this call.
  engine_.destroySoundBank(this);  // deletes this
  return S_OK;
}

}  // namespace platform::xact3
