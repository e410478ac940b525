#pragma once
// "SET_COLOR": each target fades to its tint "COLOR", or the entry at an index drawn
// from "COLOR_NR" when that key is present, at a speed drawn from "SPEED"
// (TimeEventEntryChoice).

#include <game/script/TimeEvent.h>
#include <game/script/TimeEventEntryChoice.h>

namespace TimeManagement {

class TimeEventSetColor : public TimeEvent {
 public:
  explicit TimeEventSetColor(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  TimeEventEntryChoice choice_;
};

}  // namespace TimeManagement
