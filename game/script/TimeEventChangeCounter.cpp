/*
 * Settles on one value and then applies it to each named counter. A run may overwrite value_
 * before using it, so the event carries state from one run to the next.
 */
#include "game/script/TimeEventChangeCounter.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/LevelCounters.h>

namespace TimeManagement {

TimeEventChangeCounter::TimeEventChangeCounter(const Zelvo::XMLNode& node)
    : TimeEvent(node), counters_(readNames(node)) {
  readAttribute(node, L"MODE", mode_);
  readAttribute(node, L"VALUE", value_);
  readShort(node, L"TAKE_VALUE_PARAM", takeValueParam_);
  readAttribute(node, L"VALUE_COUNTER", valueCounter_);
}

bool TimeEventChangeCounter::execute(const TimeEventParams& params) {
  LevelCounters* counters = LevelCounters::getInstance();
  if (takeValueParam_ == 1) {
    value_ = params.getNumber(L"VALUE");
  } else if (takeValueParam_ == 2 && counters) {
    // If the source counter does not exist, the value from the last run or from the XML stays in
    // use.
    value_ = counters->getValue(valueCounter_).value_or(value_);
  }
  if (!counters) {
    return true;
  }
  // The value is fixed before the loop, so the source may itself be in the list: with A at 3 as
  // source and mode 1 over A and B, both gain 3.
  for (const std::wstring& name : counters_) {
    switch (mode_) {
      case 1:
        counters->addValue(name, value_);
        break;
      case 2:
        counters->addValue(name, -value_);
        break;
      default:
        counters->setValue(name, value_);
        break;
    }
  }
  return true;
}

}  // namespace TimeManagement
