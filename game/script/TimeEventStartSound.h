#pragma once
// "SOUND_EVENT": plays the cue "CUE" of the sound bank "SOUNDBANK" (without
// it, of the default bank) and keeps every cue it started until the cue
// stops. "STOP_SOUND_EVENT" stops them through stopAll, and so does the
// event's end.
//
// A cue that stops by itself, or is stopped elsewhere, says so through its
// stopped signal; the event lets go of it only after that signal is done,
// since its reference may be the cue's last and the signal is the cue's.

#include <optional>
#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace Zelvo {
class PlayingSoundCue;
}

namespace TimeManagement {

class TimeEventStartSound : public TimeEvent {
 public:
  explicit TimeEventStartSound(const Zelvo::XMLNode& node);
  ~TimeEventStartSound() override;

  bool execute(const TimeEventParams& params) override;

  // Forgets the cue, which stopped.
  void onCueStopped(Zelvo::PlayingSoundCue& cue);
  // Stops every kept cue and forgets it.
  void stopAll();

  const std::vector<Zelvo::PlayingSoundCue*>& getPlayingCues() const { return playingCues_; }

 private:
  std::optional<std::wstring> soundbank_;
  std::wstring cue_;
  // Released at the next chance.
  void releaseStopped();

  std::vector<Zelvo::PlayingSoundCue*> playingCues_;  // one reference each
  std::vector<Zelvo::PlayingSoundCue*> stoppedCues_;  // one reference each
};

}  // namespace TimeManagement
