#pragma once
// "CHECK_UNLOCK": tests unlocks of the player's profile, given by the free
// texts in pairs (unlock class, name). A test holds when the class holds the
// name, or with "COMBINE_NAME" 1 the targets' names joined; "INVERT" 1
// negates each test. Classes that do not exist are skipped ("CREATE_IF" 1
// makes them, empty). The tests combine with and ("AND" 1, the default) or
// with or; without a test the answer is "AND".

#include <string>
#include <utility>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCheckUnlock : public TimeEvent {
 public:
  explicit TimeEventCheckUnlock(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> pairs_;
  bool and_ = true;
  bool invert_ = false;
  bool combineName_ = false;
  bool createIf_ = false;
};

}  // namespace TimeManagement
