#pragma once
// "SET_COUNTER": changes the level counters named by its free texts:
// "MODE" 1 adds "VALUE" (1), 2 subtracts it, anything else (0) sets it.
// "TAKE_VALUE_PARAM" 1 first takes "VALUE" from the bundle's number "VALUE",
// 2 from the counter named by "VALUE_COUNTER"; the value taken stays for
// later runs. Missing counters are skipped.

#include <cstdint>
#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventChangeCounter : public TimeEvent {
 public:
  explicit TimeEventChangeCounter(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<std::wstring> counters_;
  int mode_ = 0;
  float value_ = 1.0f;
  std::int16_t takeValueParam_ = 0;
  std::wstring valueCounter_;
};

}  // namespace TimeManagement
