#pragma once
// "TIMER": runs its children (as "COMBINATION" executes them) after a delay.
// Each execute whose check holds queues one run with a copy of the bundle;
// every level step counts the runs down and fires those that are due, from
// the newest to the oldest. Runs the children queue meanwhile wait for the
// next step.
//
// Keys besides the combination's:
//   TIMER          "min" or "min max", seconds (0): each run's delay is drawn
//                  from the range
//   TAKE_VALUE     1: the delay is the bundle's number "VALUE" instead
//   MAX_PARALLEL   the check fails while this many runs are pending
//                  (default: no limit)

#include <cstdint>
#include <vector>

#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEventCombination.h>

namespace TimeManagement {

class TimeEventTimer : public TimeEventCombination {
 public:
  struct PendingRun {
    TimeEventParams params;
    double remaining;  // seconds
  };

  explicit TimeEventTimer(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;
  void update(const double& stepSeconds) override;

  const std::vector<PendingRun>& getPendingRuns() const { return pendingRuns_; }

 private:
  double minDelay_ = 0.0;
  double maxDelay_ = 0.0;
  std::uint32_t maxParallel_ = 0xFFFFFFFFu;
  bool takeValue_ = false;
  std::vector<PendingRun> pendingRuns_;  // oldest first
};

}  // namespace TimeManagement
