#pragma once
// "STATIC": a constant answer, "RETURN" (1), to both check and execute; the
// usual way to write "CAN_DO_MOUSEDOWN".

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventStatic : public TimeEvent {
 public:
  explicit TimeEventStatic(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  bool answer_ = true;
};

}  // namespace TimeManagement
