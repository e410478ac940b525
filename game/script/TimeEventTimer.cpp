#include "game/script/TimeEventTimer.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/script/TimeEventManager.h>

namespace TimeManagement {

TimeEventTimer::TimeEventTimer(const Zelvo::XMLNode& node) : TimeEventCombination(node) {
  readRange(node, L"TIMER", minDelay_, maxDelay_);
  readAttribute(node, L"MAX_PARALLEL", maxParallel_);
  readAttribute(node, L"TAKE_VALUE", takeValue_);
}

bool TimeEventTimer::check(const TimeEventParams& params) {
  return checkChildren(params) && pendingRuns_.size() < maxParallel_;
}

bool TimeEventTimer::execute(const TimeEventParams& params) {
  if (!check(params)) {
    return false;
  }
  const double delay =
      takeValue_ ? double(params.getNumber(L"VALUE")) : drawBetween(minDelay_, maxDelay_);
  pendingRuns_.push_back({params, delay});
  return true;
}

void TimeEventTimer::update(const double& stepSeconds) {
  const unsigned int level = registry.getClearCount();
  // Newest first. The children only append runs, so the index of the run
  // being looked at stays valid; the run keeps counting as pending until it
  // is removed after its children ran.
  for (std::size_t i = pendingRuns_.size(); i-- > 0 && registry.getClearCount() == level;) {
    pendingRuns_[i].remaining -= stepSeconds;
    if (pendingRuns_[i].remaining > 0.0) {
      continue;
    }
    const TimeEventParams params = pendingRuns_[i].params;
    executeChildren(params);
    pendingRuns_.erase(pendingRuns_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace TimeManagement
