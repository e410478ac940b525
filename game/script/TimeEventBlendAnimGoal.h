#pragma once
// "BLEND_ANIM_GOAL": blends the GUI window "WINDOW" to its animation goal
// "GOAL" with the time factor "SPEED" (0: at once). A missing window is
// skipped.

#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventBlendAnimGoal : public TimeEvent {
 public:
  explicit TimeEventBlendAnimGoal(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::wstring window_;
  std::wstring goal_;
  double speed_ = 0.0;
};

}  // namespace TimeManagement
