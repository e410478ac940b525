#pragma once
// "CALL_EVENT": fires the entry "CALL_EVENT" (9, the first user event) of
// each target's own event table, with a bundle whose source and "PARAM_0"
// are the target and whose "ACTION" is "CALL_USER_EVENT". An entry past the
// target's table fires nothing. Answers true.

#include <cstdint>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCallEvent : public TimeEvent {
 public:
  explicit TimeEventCallEvent(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::uint32_t entry_ = 9;
};

}  // namespace TimeManagement
