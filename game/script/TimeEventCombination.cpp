/*
 * Keeps its children as names and finds them again on every run, then folds their answers into
 * one. The public check and execute only forward to the protected pair, so a derived kind can
 * override them and still run the children as they are.
 */
#include "game/script/TimeEventCombination.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

TimeEventCombination::TimeEventCombination(const Zelvo::XMLNode& node)
    : TimeEvent(node), children_(readNames(node)) {
  readAttribute(node, L"AND", and_);
}

bool TimeEventCombination::check(const TimeEventParams& params) {
  return checkChildren(params);
}

bool TimeEventCombination::execute(const TimeEventParams& params) {
  return executeChildren(params);
}

bool TimeEventCombination::checkChildren(const TimeEventParams& params) {
  bool result = and_;
  for (const std::wstring& name : children_) {
    if (TimeEvent* child = findEvent(name)) {
      // The child runs in a statement of its own, because a call placed behind && or || would be
      // left out once the answer is clear, and its effects with it.
      const bool answer = runCheck(*child, params);
      result = and_ ? (result && answer) : (result || answer);
    }
  }
  return result;
}

bool TimeEventCombination::executeChildren(const TimeEventParams& params) {
  bool result = and_;
  for (const std::wstring& name : children_) {
    if (TimeEvent* child = findEvent(name)) {
      const bool answer = runExecute(*child, params);
      result = and_ ? (result && answer) : (result || answer);
    }
  }
  return result;
}

}  // namespace TimeManagement
