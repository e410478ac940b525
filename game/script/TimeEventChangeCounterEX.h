#pragma once
// "SET_COUNTER_EX": sets the counter "GOAL_COUNTER" to a result over other
// counters, given by the free texts in pairs (counter name, factor): "MODE"
// 0 the sum of factor x value, 1 their product, 2 the largest of them and 0.
// Missing counters are skipped; the goal is set also when none contributed.

#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventChangeCounterEX : public TimeEvent {
 public:
  struct WeightedCounter {
    std::wstring counter;
    float factor;
  };

  explicit TimeEventChangeCounterEX(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::wstring goalCounter_;
  int mode_ = 0;
  std::vector<WeightedCounter> terms_;
};

}  // namespace TimeManagement
