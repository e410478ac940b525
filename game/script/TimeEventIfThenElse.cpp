/*
 * Chooses between two lists of events by the checks of a third. The check and the action both
 * evaluate the condition themselves, so the branch can differ if the state changes between them.
 */
#include "game/script/TimeEventIfThenElse.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

TimeEventIfThenElse::TimeEventIfThenElse(const Zelvo::XMLNode& node)
    : TimeEvent(node),
      if_(readChildNames(node, L"IF")),
      then_(readChildNames(node, L"THEN")),
      else_(readChildNames(node, L"ELSE")) {
  readAttribute(node, L"AND", and_);
}

const std::vector<std::wstring>& TimeEventIfThenElse::chooseBranch(const TimeEventParams& params) {
  // The neutral start value: true for and, false for or. With AND 0, the answers false and true
  // give true.
  bool condition = and_;
  for (const std::wstring& name : if_) {
    if (TimeEvent* event = findEvent(name)) {
      // Asked before combining, so every condition event is checked even when the result is
      // settled.
      const bool answer = runCheck(*event, params);
      condition = and_ ? (condition && answer) : (condition || answer);
    }
  }
  return condition ? then_ : else_;
}

bool TimeEventIfThenElse::check(const TimeEventParams& params) {
  for (const std::wstring& name : chooseBranch(params)) {
    TimeEvent* event = findEvent(name);
    if (event && !runCheck(*event, params)) {
      return false;
    }
  }
  return true;
}

bool TimeEventIfThenElse::execute(const TimeEventParams& params) {
  for (const std::wstring& name : chooseBranch(params)) {
    TimeEvent* event = findEvent(name);
    if (!event) {
      continue;
    }
    const Zelvo::Retained<TimeEvent> held(event);
    // Checked just before its turn, so it sees the effects of the branch events already run.
    if (!runCheck(*event, params)) {
      return false;
    }
    // The answer is ignored; only a failed check stops the branch.
    runExecute(*event, params);
  }
  return true;
}

}  // namespace TimeManagement
