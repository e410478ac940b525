#pragma once
// "STOP_SOUND_EVENT": stops the cues of the "SOUND_EVENT"s named in its
// child "EVENTS"; other kinds and missing names are skipped.

#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventStopSoundEvent : public TimeEvent {
 public:
  explicit TimeEventStopSoundEvent(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<std::wstring> events_;
};

}  // namespace TimeManagement
