#pragma once
// "GOTO_LOCATION2": moves each target onto parts of the absolute placement
// of the level object "LOC_SRC_OBJECT": its position ("USE_POS" 1), size
// ("USE_SIZE"), rotation ("USE_ROT") and flags ("USE_PARAMS"), at a speed
// drawn from "SPEED" ("min" or "min max", default 1). Nothing happens when
// there is no such object.

#include <string>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventGoto2 : public TimeEvent {
 public:
  explicit TimeEventGoto2(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::wstring source_;
  double minSpeed_ = 1.0;
  double maxSpeed_ = 1.0;
  bool usePosition_ = false;
  bool useSize_ = false;
  bool useRotation_ = false;
  bool useParams_ = false;
};

}  // namespace TimeManagement
