#pragma once
// "ANIMATION": switches and drives each target's animation.
//   ANIMATION_NAME    switch to the animation of that name (wins over the number)
//   ANIMATION_NUMBER  "min" or "min max": switch to an index from min up to,
//                     not including, max
//   REVERSE           >= 1 backwards, < 0 forwards, 0 flip (absent: untouched)
//   REWIND            > 0 to the start, < 0 to the end
//   PLAY              > 0 play, < 0 stop
//   SET_SPEED         >= 0 sets the playback speed (default -1: untouched)
// A target without a current animation after the switch is passed over.

#include <cstdint>
#include <optional>
#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventAnimation : public TimeEvent {
 public:
  explicit TimeEventAnimation(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  void switchAnimation(TimeRenderObject& target) const;

  std::optional<std::wstring> name_;
  bool byNumber_ = false;
  std::uint32_t minNumber_ = 0;
  std::uint32_t maxNumber_ = 0;
  std::optional<int> reverse_;
  int rewind_ = 0;
  int play_ = 0;
  float speed_ = -1.0f;
};

}  // namespace TimeManagement
