/*
 * Tries the candidates in their listed order and hands over to the first one whose check holds.
 * Names without an event are skipped.
 */
#include "game/script/TimeEventDoFirst.h"

#include <core/XMLNode.h>

namespace TimeManagement {

TimeEventDoFirst::TimeEventDoFirst(const Zelvo::XMLNode& node)
    : TimeEvent(node), candidates_(readNames(node)) {}

bool TimeEventDoFirst::check(const TimeEventParams& params) {
  for (const std::wstring& name : candidates_) {
    TimeEvent* candidate = findEvent(name);
    if (candidate && runCheck(*candidate, params)) {
      return true;
    }
  }
  return false;
}

bool TimeEventDoFirst::execute(const TimeEventParams& params) {
  for (const std::wstring& name : candidates_) {
    TimeEvent* candidate = findEvent(name);
    if (!candidate) {
      continue;
    }
    // The candidate may clear the level that owns it while it runs.
    const Zelvo::Retained<TimeEvent> held(candidate);
    if (runCheck(*candidate, params)) {
      // A failing action ends the search too; later candidates are not tried.
      return runExecute(*candidate, params);
    }
  }
  return false;
}

}  // namespace TimeManagement
