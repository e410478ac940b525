/*
 * Runs one test for each pair and folds the results into a single answer. Executing gives the same
 * answer as checking, so the event can serve in either role; both may overwrite value_ from the
 * bundle first.
 */
#include "game/script/TimeEventCheckCounter.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/LevelCounters.h>

namespace TimeManagement {

TimeEventCheckCounter::TimeEventCheckCounter(const Zelvo::XMLNode& node)
    : TimeEvent(node), pairs_(readNamePairs(node)) {
  readAttribute(node, L"USE_TRIGGER", useTrigger_);
  readAttribute(node, L"VALUE", value_);
  readAttribute(node, L"TAKE_VALUE_PARAM", takeValueParam_);
  readAttribute(node, L"GREATER", greater_);
  readAttribute(node, L"LESS", less_);
  readAttribute(node, L"EQUAL", equal_);
  readAttribute(node, L"AND", and_);
}

bool TimeEventCheckCounter::check(const TimeEventParams& params) {
  if (takeValueParam_) {
    value_ = params.getNumber(L"VALUE");
  }
  // The fold starts from the value that does not affect it: true for and, false for or. Starting
  // an and from false could never give true.
  bool result = and_;
  for (const auto& [counter, trigger] : pairs_) {
    const bool holds = test(counter, trigger);
    result = and_ ? (result && holds) : (result || holds);
  }
  return result;
}

bool TimeEventCheckCounter::execute(const TimeEventParams& params) {
  return check(params);
}

bool TimeEventCheckCounter::test(const std::wstring& counter, const std::wstring& trigger) const {
  const LevelCounters* counters = LevelCounters::getInstance();
  const std::optional<float> value = counters ? counters->getValue(counter) : std::nullopt;
  // This also covers a missing LevelCounters instance, so counters is not null at the trigger test
  // below.
  if (!value) {
    return false;
  }
  if (useTrigger_) {
    return counters->isInTrigger(counter, trigger);
  }
  // The comparisons are joined with or, so LESS and EQUAL together mean at most: against 5,
  // counters at 4 and 5 pass and 6 fails. With all three off nothing passes.
  return (less_ && value_ > *value) || (greater_ && *value > value_) ||
         (equal_ && *value == value_);
}

}  // namespace TimeManagement
