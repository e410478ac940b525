#pragma once
// "REMOVE_SPAWNED": books each target out of the spawn recipes by its name
// (a finished product left the level).

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventRemoveFromSpawn : public TimeEvent {
 public:
  using TimeEvent::TimeEvent;

  bool execute(const TimeEventParams& params) override;
};

}  // namespace TimeManagement
