#pragma once
// "CHECK_COUNTER": tests level counters, given by the free texts in pairs
// (counter name, trigger name). With "USE_TRIGGER" 1 (the default) a test
// holds when the counter lies in its trigger's range; with 0 it compares the
// counter with "VALUE" (0) by "LESS", "GREATER" and "EQUAL" (each 0: not
// counted). "TAKE_VALUE_PARAM" 1 first takes "VALUE" from the bundle's
// number "VALUE" (kept for later runs). A missing counter fails its test.
// The tests combine with or, or with and for "AND" 1; without pairs the
// answer is "AND".

#include <string>
#include <utility>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCheckCounter : public TimeEvent {
 public:
  explicit TimeEventCheckCounter(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  bool test(const std::wstring& counter, const std::wstring& trigger) const;

  std::vector<std::pair<std::wstring, std::wstring>> pairs_;
  bool useTrigger_ = true;
  float value_ = 0.0f;
  bool takeValueParam_ = false;
  bool greater_ = false;
  bool less_ = false;
  bool equal_ = false;
  bool and_ = false;
};

}  // namespace TimeManagement
