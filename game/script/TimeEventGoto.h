#pragma once
// "GOTO_LOCATION": each target moves to its placement "LOCATION", or the entry at an index drawn
// from "LOCATION_NR" when that key is present, at a speed drawn from "SPEED"
// (TimeEventEntryChoice).

#include <game/script/TimeEvent.h>
#include <game/script/TimeEventEntryChoice.h>

namespace TimeManagement {

class TimeEventGoto : public TimeEvent {
 public:
  explicit TimeEventGoto(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  TimeEventEntryChoice choice_;
};

}  // namespace TimeManagement
