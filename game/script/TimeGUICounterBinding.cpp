/*
 * Reads one counter binding from XML and resolves its names on every call, so the value follows
 * the counters that exist at that moment.
 */
#include "game/script/TimeGUICounterBinding.h"

#include <core/XMLNodeReading.h>
#include <game/script/LevelCounters.h>

namespace TimeManagement {

TimeGUICounterBinding::TimeGUICounterBinding(const Zelvo::XMLNode& node) {
  readAttribute(node, L"COUNTER", counterName);
  std::wstring name;
  if (readAttribute(node, L"TRIGGER", name)) {
    trigger = name;
  }
  readAttribute(node, L"READ_MAX", readMax);
}

float TimeGUICounterBinding::getValue() const {
  const LevelCounters* counters = LevelCounters::getInstance();
  if (!counters) {
    return 0.0f;
  }
  if (trigger) {
    // When the counter has no such trigger, control falls through to the counter's own value.
    if (const auto range = counters->findTrigger(counterName, *trigger)) {
      return readMax ? range->maximum : range->minimum;
    }
  }
  return counters->getValue(counterName).value_or(0.0f);
}

}  // namespace TimeManagement
