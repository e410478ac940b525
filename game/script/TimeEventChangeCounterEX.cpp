/*
 * Folds the weighted values of several counters into one result and stores it in the goal counter.
 * A goal that does not exist ends the run before any term is read.
 */
#include "game/script/TimeEventChangeCounterEX.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLProperty.h>
#include <game/script/LevelCounters.h>

namespace TimeManagement {

TimeEventChangeCounterEX::TimeEventChangeCounterEX(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"GOAL_COUNTER", goalCounter_);
  readAttribute(node, L"MODE", mode_);
  for (const auto& [counter, factor] : readNamePairs(node)) {
    terms_.push_back({counter, Zelvo::XMLProperty(factor).getFloat()});
  }
}

bool TimeEventChangeCounterEX::execute(const TimeEventParams&) {
  LevelCounters* counters = LevelCounters::getInstance();
  if (!counters || !counters->getValue(goalCounter_)) {
    return true;
  }
  // The product has to start at 1, or it would stay 0. The largest value starts at 0, so weighted
  // values of -2 and -5 give 0.
  float result = mode_ == 1 ? 1.0f : 0.0f;
  for (const WeightedCounter& term : terms_) {
    const std::optional<float> value = counters->getValue(term.counter);
    if (!value) {
      continue;
    }
    const float weighted = term.factor * *value;
    if (mode_ == 0) {
      result += weighted;
    } else if (mode_ == 1) {
      result *= weighted;
    } else if (mode_ == 2 && weighted > result) {
      result = weighted;
    }
  }
  // Writing after the loop lets the goal be one of its own terms with its old value: a goal at 4
  // with factor 0.5 and a counter at 3 with factor 1 sum to 5.
  counters->setValue(goalCounter_, result);
  return true;
}

}  // namespace TimeManagement
