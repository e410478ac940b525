#include "game/app/TimeCounter.h"

#include <cmath>

#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <game/app/TimeCounterManager.h>

namespace TimeManagement {

namespace {

// The smaller of the candidate and the maximum, then the larger of that and
// the minimum: crossed bounds give the minimum.
float clampTo(float candidate, float minimum, float maximum) {
  const float upper = candidate < maximum ? candidate : maximum;
  return upper > minimum ? upper : minimum;
}

}  // namespace

TimeCounterTrigger::TimeCounterTrigger(const Zelvo::XMLNode& node) {
  readAttribute(node, L"MIN", minimum);
  readAttribute(node, L"MAX", maximum);
  readAttribute(node, L"EVENT", event);
  readAttribute(node, L"NAME", name);
  readAttribute(node, L"MAX_TRIGGERCOUNT", maxFireCount);
}

TimeCounter::TimeCounter(const Zelvo::XMLNode& node) : Zelvo::NamedObject(&node) {
  readAttribute(node, L"STARTVALUE", startValue_);
  readAttribute(node, L"MAX", maximum_);
  readAttribute(node, L"MIN", minimum_);
  readAttribute(node, L"ON_CHANGE_EVENT", changeEvent_);
  for (const Zelvo::XMLNode& trigger : childrenNamed(node, L"TRIGGER")) {
    triggers_.emplace_back(trigger);
  }
}

void TimeCounter::setValue(const float& value) {
  assign(value);
  onChanged();
}

void TimeCounter::addValue(const float& delta) {
  assign(value_ + delta);
  onChanged();
}

bool TimeCounter::isInTrigger(const std::wstring& triggerName) const {
  for (const TimeCounterTrigger& trigger : triggers_) {
    if (trigger.name == triggerName) {
      return trigger.contains(value_);
    }
  }
  return false;
}

TimeCounterTrigger* TimeCounter::findTrigger(const std::wstring& triggerName) {
  for (TimeCounterTrigger& trigger : triggers_) {
    if (trigger.name == triggerName) {
      return &trigger;
    }
  }
  return nullptr;
}

void TimeCounter::assign(float candidate) {
  // Infinities of opposite signs meeting in an addition give no number; a
  // value that compares with nothing would stall every trigger and score.
  if (!std::isnan(candidate)) {
    value_ = clampTo(candidate, minimum_, maximum_);
  }
}

void TimeCounter::onChanged() {
  // An event may empty the registry that holds this counter; it stays until
  // its handling is done.
  const Zelvo::Retained<TimeCounter> keep(this);
  callEvent(changeEvent_, L"CHANGED");
  // By index and re-read each round: an event may change this very counter,
  // whose nested handling runs at once; this loop then goes on with the
  // next trigger and the value as it is now.
  for (std::size_t i = 0; i < triggers_.size(); ++i) {
    TimeCounterTrigger& trigger = triggers_[i];
    if (!trigger.contains(value_)) {
      trigger.fireCount = 0;
      continue;
    }
    if (trigger.fireCount >= trigger.maxFireCount) {
      continue;
    }
    ++trigger.fireCount;
    callEvent(trigger.event, L"TRIGGERED");
  }
}

void TimeCounter::callEvent(const std::wstring& event, const wchar_t* reason) {
  // No event has an empty name.
  if (event.empty()) {
    return;
  }
  TimeCounterManager::getInstance()->callEvent.emit(
      TimeCounterCall{event, reason, getName(), value_, this});
}

}  // namespace TimeManagement
