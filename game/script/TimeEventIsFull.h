#pragma once
// "IS_FULL": whether the target combination objects are full, joined with
// and ("AND" 1, the default) or or ("AND" 0), negated with "INVERT" 1.
// Without combination objects the answer is "AND" (negated with "INVERT").

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventIsFull : public TimeEvent {
 public:
  explicit TimeEventIsFull(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  bool and_ = true;
  bool invert_ = false;
};

}  // namespace TimeManagement
