#pragma once
// "DO_FIRST": of the events named by its free texts, runs the first whose
// check holds and answers what it answers; false when none holds. The check
// tells whether any of them holds.

#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventDoFirst : public TimeEvent {
 public:
  explicit TimeEventDoFirst(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 private:
  std::vector<std::wstring> candidates_;
};

}  // namespace TimeManagement
