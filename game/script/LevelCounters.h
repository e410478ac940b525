#pragma once
// The level's counters as the level scripting reaches them. The counters
// belong to the game application, which sits above the scripting; it
// implements this interface and installs it, so the scripting never names
// the application's classes.
//
// Every call names a counter; a name no counter has reads as "none": an
// empty answer or false, and nothing changes.

#include <optional>
#include <string>

namespace TimeManagement {

class LevelCounters {
 public:
  // A trigger's range, both ends inclusive.
  struct TriggerRange {
    float minimum;
    float maximum;
  };

  // The installed counters; null while nothing is installed.
  static LevelCounters* getInstance();
  // Installs the counters (null uninstalls).
  static void setInstance(LevelCounters* counters);

  virtual ~LevelCounters() = default;

  virtual std::optional<float> getValue(const std::wstring& counter) const = 0;
  // Both clamp the value to the counter's bounds and run its change
  // handling; false when there is no such counter.
  virtual bool setValue(const std::wstring& counter, float value) = 0;
  virtual bool addValue(const std::wstring& counter, float amount) = 0;
  // The range of the counter's trigger of that name.
  virtual std::optional<TriggerRange> findTrigger(const std::wstring& counter,
                                                  const std::wstring& trigger) const = 0;
  // Whether the value lies in the range of that trigger; false without it.
  virtual bool isInTrigger(const std::wstring& counter, const std::wstring& trigger) const = 0;
};

}  // namespace TimeManagement
