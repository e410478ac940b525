#pragma once
// The loaded level's counters as the level scripting sees them. The counters
// belong to the game around the level, which implements this interface over
// its counter registry and installs it at start-up; with nothing installed
// every counter reads as missing and changes go nowhere.

#include <string>

namespace TimeManagement {

class LevelCounters {
 public:
  virtual ~LevelCounters() = default;

  // The installed counters (not owned); null installs nothing.
  static void setInstance(LevelCounters* counters);
  static LevelCounters* getInstance();

  // The counter's value; false, and `value` untouched, without such a counter.
  virtual bool findValue(const std::wstring& counter, float& value) const = 0;
  // The minimum (or with `readMax` the maximum) of the counter's trigger of
  // that name; false when the counter or the trigger is missing.
  virtual bool findTriggerBound(const std::wstring& counter, const std::wstring& trigger,
                                bool readMax, float& bound) const = 0;
  // Set or add to the value, clamped to the counter's range, running its
  // change event and triggers; false without such a counter.
  virtual bool setValue(const std::wstring& counter, float value) = 0;
  virtual bool addValue(const std::wstring& counter, float amount) = 0;
  // Whether the value lies in the range of the counter's trigger of that
  // name; false when the counter or the trigger is missing.
  virtual bool isInTrigger(const std::wstring& counter, const std::wstring& trigger) const = 0;
};

}  // namespace TimeManagement
