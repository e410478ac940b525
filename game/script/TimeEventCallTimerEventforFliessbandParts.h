#pragma once
// "CALL_FOR_ALL_TRANSPORT_OBJS": calls the event "EVENT" once per item on
// each target belt, from the rearmost item to the foremost, each time with a
// bundle whose source and "PARAM_0" are the item and whose number "VALUE"
// staggers the calls: the foremost item gets "START_TIMER", each item behind
// it "INC_TIMER" more, and every call a random addition from "RAND_TIMER"
// ("min" or "min max"). A "TIMER" event with "TAKE_VALUE" 1 turns the value
// into its delay, so the items are dealt with one after the other.
// Targets that are no belts are passed over. Answers true.

#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCallTimerEventforFliessbandParts : public TimeEvent {
 public:
  explicit TimeEventCallTimerEventforFliessbandParts(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::wstring event_;
  float start_ = 0.0f;
  float increment_ = 0.0f;
  double randomMin_ = 0.0;
  double randomMax_ = 0.0;
};

}  // namespace TimeManagement
