#pragma once
// "UPDATE_GUI": refreshes the HUD elements named in its child "GUIS" (those
// that do not refresh on every update wait for this); missing names are
// skipped.

#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventUpdateGUIs : public TimeEvent {
 public:
  explicit TimeEventUpdateGUIs(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<std::wstring> elements_;
};

}  // namespace TimeManagement
