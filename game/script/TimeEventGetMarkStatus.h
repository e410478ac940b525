#pragma once
// "GET_MARK": holds when every target is marked, or with "MOUSE_OVER" 1 has
// the mouse over it; also when there is no target.

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventGetMarkStatus : public TimeEvent {
 public:
  explicit TimeEventGetMarkStatus(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  bool mouseOver_ = false;
};

}  // namespace TimeManagement
