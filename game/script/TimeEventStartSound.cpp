/*
 * Starts cues and tracks them in two lists, those still playing and those whose stopped signal has
 * fired. The signal only moves a cue from the first list to the second. References in the second
 * are given back at the next execute, at stopAll or when the event is destroyed.
 */
#include "game/script/TimeEventStartSound.h"

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <sound/PlayingSoundCue.h>
#include <sound/SoundInterface.h>
#include <sound/Soundbank.h>

namespace TimeManagement {

TimeEventStartSound::TimeEventStartSound(const Zelvo::XMLNode& node) : TimeEvent(node) {
  std::wstring bank;
  // Read into a local so that soundbank_ stays unset without the key, which is what selects the
  // default bank.
  if (readAttribute(node, L"SOUNDBANK", bank)) {
    soundbank_ = bank;
  }
  readAttribute(node, L"CUE", cue_);
}

TimeEventStartSound::~TimeEventStartSound() {
  stopAll();
}

bool TimeEventStartSound::execute(const TimeEventParams&) {
  releaseStopped();
  Zelvo::SoundInterface& sound = *Zelvo::SoundInterface::getInstance();
  Zelvo::Soundbank* bank =
      soundbank_ ? sound.getSoundbank(*soundbank_) : sound.getDefaultSoundbank();
  if (!bank) {
    return true;
  }
  if (Zelvo::PlayingSoundCue* cue = bank->play2D(cue_, true)) {
    cue->stopped.connect(this, &TimeEventStartSound::onCueStopped);
    playingCues_.push_back(cue);
  }
  return true;
}

void TimeEventStartSound::onCueStopped(Zelvo::PlayingSoundCue& cue) {
  std::erase_if(playingCues_, [&](Zelvo::PlayingSoundCue* kept) {
    if (kept != &cue) {
      return false;
    }
    stoppedCues_.push_back(kept);
    return true;
  });
}

void TimeEventStartSound::releaseStopped() {
  Zelvo::releaseAll(stoppedCues_);
}

void TimeEventStartSound::stopAll() {
  releaseStopped();
  std::vector<Zelvo::PlayingSoundCue*> cues;
  // Empties the member first, so the loop walks a list that no callback can change.
  cues.swap(playingCues_);
  for (Zelvo::PlayingSoundCue* cue : cues) {
    // Takes over the list's reference without adding one and gives it back at the end of each
    // round.
    const auto listed = Zelvo::Retained<Zelvo::PlayingSoundCue>::adopt(cue);
    // Disconnected before the stop, so that stopping does not call back into onCueStopped.
    cue->stopped.disconnect(this);
    cue->stop();
  }
}

}  // namespace TimeManagement
