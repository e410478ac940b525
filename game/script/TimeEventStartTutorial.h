#pragma once
// "SHOW_TUTORIAL": shows the tutorial strip "PAGE" once per target, with
// "USE_COORDS" 1 at the target's absolute position. Without targets it is
// shown once without a position, or not at all with "USE_COORDS" 1.

#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventStartTutorial : public TimeEvent {
 public:
  explicit TimeEventStartTutorial(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::wstring page_;
  bool useCoords_ = false;
};

}  // namespace TimeManagement
