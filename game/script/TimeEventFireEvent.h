#pragma once
// "FIRE_EVENT": while active, runs its children (as "COMBINATION" executes
// them) on every level step, with the bundle it was switched with plus the
// step time as the number "VALUE". An execute whose combined check holds
// flips the active flag and keeps the bundle; "START_STOP_FIRE_EVENT"
// switches it without touching the bundle.
//
// Keys besides the combination's:
//   ACTIVE   1: active from the start, with an empty bundle (0)

#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEventCombination.h>

namespace TimeManagement {

class TimeEventFireEvent : public TimeEventCombination {
 public:
  explicit TimeEventFireEvent(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;
  void update(const double& stepSeconds) override;

  bool isActive() const { return active_; }
  void setActive(bool active) { active_ = active; }

 private:
  bool active_ = false;
  TimeEventParams storedParams_;
};

}  // namespace TimeManagement
