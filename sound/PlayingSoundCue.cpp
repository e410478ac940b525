#include "sound/PlayingSoundCue.h"

#include <mutex>
#include <string>

#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>

namespace Zelvo {

PlayingSoundCue::PlayingSoundCue(Soundbank& bank)
    : NamedObject(L"PlayingSoundCue_" + std::to_wstring(NamedObject::idCounter)),
      m_dsp_settings(bank.getSoundInterface().getDSPSettings()),
      bank_(&bank),
      engine_(bank.getSoundInterface().getEngineLink()) {}

// Once the engine is gone, so are its cues.
PlayingSoundCue::~PlayingSoundCue() {
  if (m_cue && engineAlive()) {
    engine_->letGo(m_cue);
  }
}

bool PlayingSoundCue::start() {
  if (!m_cue || !engineAlive()) {
    return false;
  }
  const bool played = SUCCEEDED(m_cue->Play());
  stopped_ = !played;
  return played;
}

void PlayingSoundCue::stop() {
  if (!m_cue) {
    return;
  }
  // Without the engine the bank is gone too, and the sound with them.
  if (!engineAlive()) {
    if (!stopped_.exchange(true)) {
      stopped.emit(*this);
    }
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> guard(bank_->getLock());
    if (stopped_) {
      return;
    }
    stopped_ = true;
  }
  m_cue->Stop(XACT_FLAG_STOP_RELEASE);
  stopped.emit(*this);
}

Playing3DSoundCue::Playing3DSoundCue(Soundbank& bank)
    : PlayingSoundCue(bank), m_emitter(bank.getSoundInterface().getDefaultEmitter()) {}

void Playing3DSoundCue::setPosition(const X3DAUDIO_VECTOR& position) {
  // The bank's update reads the emitter under its lock, possibly on another
  // thread; without the engine the bank may be gone, and nobody reads it.
  if (!engineAlive()) {
    m_emitter.Position = position;
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(getSoundbank().getLock());
  m_emitter.Position = position;
}

}  // namespace Zelvo
