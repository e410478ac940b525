#pragma once
// "CHANGE_EBENE": changes how each target's depth is found: "TERM_NAME" sets
// the depth term, "USE_TERM" > 0 switches depth by term on and < 0 off,
// "EBENE" sets the base depth. Absent keys change nothing.

#include <cstdint>
#include <optional>
#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventChangeEbene : public TimeEvent {
 public:
  explicit TimeEventChangeEbene(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::optional<std::wstring> term_;
  std::int16_t useTerm_ = 0;
  std::optional<float> ebene_;
};

}  // namespace TimeManagement
