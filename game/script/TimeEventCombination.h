#pragma once
// "COMBINATION": combines the events named by its free texts. The check
// combines their checks, the execute their executes (without asking their
// checks), with and ("AND" 1, the default) or with or ("AND" 0). Every
// named event is asked, also once the answer is clear; names that find no
// event are skipped; without any the answer is "AND".
//
// Base of "TIMER" and "FIRE_EVENT", which run the same children later.

#include <string>
#include <vector>

#include <game/script/TimeEvent.h>

namespace TimeManagement {

class TimeEventCombination : public TimeEvent {
 public:
  explicit TimeEventCombination(const Zelvo::XMLNode& node);

  bool check(const TimeEventParams& params) override;
  bool execute(const TimeEventParams& params) override;

 protected:
  // The combination's own check and execute, for the kinds built on it.
  bool checkChildren(const TimeEventParams& params);
  bool executeChildren(const TimeEventParams& params);

 private:
  std::vector<std::wstring> children_;
  bool and_ = true;
};

}  // namespace TimeManagement
