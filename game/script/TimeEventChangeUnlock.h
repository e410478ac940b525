#pragma once
// "SET_UNLOCK": changes unlocks of the player's profile, given by the free
// texts in pairs (unlock class, name): adds the name ("UNLOCK" 1, the
// default) or removes it (0), or with "COMBINE_NAME" 1 the targets' names
// joined. "MODE" 1 empties each named class instead. "TAKE_VALUE_PARAM" 1
// first takes "UNLOCK" from the bundle's boolean "VALUE" (kept for later
// runs). Classes that do not exist are skipped ("CREATE_IF" 1 makes them).

#include <string>
#include <utility>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventChangeUnlock : public TimeEvent {
 public:
  explicit TimeEventChangeUnlock(const Zelvo::XMLNode& node);

  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> pairs_;
  int mode_ = 0;
  bool unlock_ = true;
  bool takeValueParam_ = false;
  bool combineName_ = false;
  bool createIf_ = false;
};

}  // namespace TimeManagement
