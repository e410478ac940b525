#pragma once
// A number of the loaded level (score, time left, goods in stock): a float
// held between a minimum and a maximum. Every change runs the counter's
// change event, and triggers run further events while the value lies in
// their ranges. The counters of a level come from its "counter.cnt" and live
// in TimeCounterManager until the next level is loaded.
//
// A trigger fires on every change that leaves the value inside its range,
// at most its maximum fire count times in a row; a change that puts the
// value outside the range arms it again.
//
// The events are the level scripting's. A counter does not run them itself:
// it hands each one as a TimeCounterCall to TimeCounterManager::callEvent,
// for the level's event manager to run; with nothing connected, nothing runs.

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimeCounter;

struct TimeCounterTrigger {
  TimeCounterTrigger() = default;
  // "MIN", "MAX", "EVENT", "NAME", "MAX_TRIGGERCOUNT" ("-1" is the largest
  // count); a missing attribute keeps its default.
  explicit TimeCounterTrigger(const Zelvo::XMLNode& node);

  // Both ends inclusive.
  bool contains(float value) const { return minimum <= value && value <= maximum; }

  float minimum = -FLT_MAX;
  float maximum = FLT_MAX;
  std::wstring event;
  std::wstring name;
  std::uint32_t maxFireCount = 0xFFFFFFFFu;
  // Fires since the value last left the range; not stored in any file.
  std::uint32_t fireCount = 0;
};

// One event a counter asks the level scripting to run, with its parameters:
// the text parameter named `reason` ("CHANGED" after every change,
// "TRIGGERED" for a trigger) holds the counter's name, the number parameter
// "COUNTER" its value. The sender is held alive during the call.
struct TimeCounterCall {
  std::wstring event;
  std::wstring reason;
  std::wstring counterName;
  float value;
  TimeCounter* sender;
};

class TimeCounter : public Zelvo::NamedObject {
 public:
  // A "COUNTER" element: "NAME", "MIN", "MAX", "STARTVALUE",
  // "ON_CHANGE_EVENT" and its "TRIGGER" children. The value starts at 0,
  // until TimeCounterManager::initAll moves it to the start value.
  explicit TimeCounter(const Zelvo::XMLNode& node);

  // Both keep the value within the bounds (the minimum wins when the bounds
  // cross) and run the change handling, also when the value stays the same.
  // A candidate that is not a number leaves the value as it was.
  void setValue(const float& value);
  void addValue(const float& delta);

  // Whether the value lies in the range of the first trigger of that name;
  // false when there is none.
  bool isInTrigger(const std::wstring& triggerName) const;
  // The first trigger of that name; null when there is none.
  TimeCounterTrigger* findTrigger(const std::wstring& triggerName);

  float getValue() const { return value_; }
  float getStartValue() const { return startValue_; }
  float getMinimum() const { return minimum_; }
  float getMaximum() const { return maximum_; }

 private:
  void assign(float candidate);
  void onChanged();
  void callEvent(const std::wstring& event, const wchar_t* reason);

  float value_ = 0.0f;
  float startValue_ = 0.0f;
  float maximum_ = FLT_MAX;
  float minimum_ = -FLT_MAX;
  std::wstring changeEvent_;
  std::vector<TimeCounterTrigger> triggers_;
};

}  // namespace TimeManagement
