#pragma once
// "FLIESSBAND_CONTROLLER": pauses, turns round and speeds up the target
// belts. Each key acts only when it is given:
//   PAUSE     1 pauses, 0 runs again (from the belt's next step)
//   REVERSE   > 0 backwards, < 0 forwards, 0 turns the belt round
//   SPEED     "factor" or "factor slot": the speed factor of that slot (0)
// With bit 8 in "OBJECT_MODE" the targets are the belts of the selected
// items (a click on a letter controls its belt). Answers true.

#include <cstdint>
#include <optional>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventControlFliessband : public TimeEvent {
 public:
  explicit TimeEventControlFliessband(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  struct SpeedSetting {
    float factor = 0.0f;
    std::int16_t slot = 0;
  };

  std::optional<bool> pause_;
  std::optional<int> reverse_;
  std::optional<SpeedSetting> speed_;
};

}  // namespace TimeManagement
