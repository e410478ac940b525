#pragma once
// "DELETE": takes each target out of the level's top-level objects; with
// "DEL_FROM_PARENT" 1 it is first detached from its parent. A sub-object
// that stays attached stays in the level.

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventDel : public TimeEvent {
 public:
  explicit TimeEventDel(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  bool fromParent_ = false;
};

}  // namespace TimeManagement
