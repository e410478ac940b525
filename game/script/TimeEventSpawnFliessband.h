#pragma once
// "SPAWN": asks the spawn manager for a new item on each target belt in
// turn, until one gets an item. Its check holds when a target is a belt.

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventSpawnFliessband : public TimeEvent {
 public:
  using TimeEvent::TimeEvent;

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;
};

}  // namespace TimeManagement
