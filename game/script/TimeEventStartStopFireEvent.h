#pragma once
// "START_STOP_FIRE_EVENT": switches the "FIRE_EVENT"s named in its child
// "EVENTS": "MODE" > 0 starts them, < 0 stops them, 0 (the default) flips
// them. Their kept bundles stay; other kinds and missing names are skipped.

#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventStartStopFireEvent : public TimeEvent {
 public:
  explicit TimeEventStartStopFireEvent(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<std::wstring> events_;
  int mode_ = 0;
};

}  // namespace TimeManagement
