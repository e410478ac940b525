#pragma once
// "CREATE_EVENT": calls the event named by "EVENT" once per target, each
// time with a bundle whose source and "PARAM_0" are the target and whose
// "ACTION" is "CREATE_EVENTEVENT". Answers true.

#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCreateEvent : public TimeEvent {
 public:
  explicit TimeEventCreateEvent(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::wstring event_;
};

}  // namespace TimeManagement
