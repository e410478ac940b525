#pragma once
// "SPAWN_MATCHING": gives the first target combination object a new part
// that it takes, made by the spawn manager from the active recipes. The
// check holds at the first target combination object that can get one.

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventSpawnMatching : public TimeEvent {
 public:
  using TimeEvent::TimeEvent;

  bool check(const TimeEventParams& params) override;
  // False when no target is a combination object.
  bool execute(const TimeEventParams& params) override;
};

}  // namespace TimeManagement
