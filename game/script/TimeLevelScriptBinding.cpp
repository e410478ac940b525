/*
 * Registers itself as the current level script and passes calls on to the event and term managers,
 * keeping no state of its own.
 */
#include "game/script/TimeLevelScriptBinding.h"

#include <game/script/SubtermManager.h>
#include <game/script/TimeEventManager.h>

namespace TimeManagement {

TimeLevelScriptBinding::TimeLevelScriptBinding() {
  setInstance(this);
}

TimeLevelScriptBinding::~TimeLevelScriptBinding() {
  // Another binding may have been installed since; clearing unconditionally would uninstall that
  // one.
  if (getInstance() == this) {
    setInstance(nullptr);
  }
}

bool TimeLevelScriptBinding::callEvent(const std::wstring& eventName, TimeEventParams& params,
                                       Zelvo::NamedObject* sender) {
  return TimeEventManager::callEvent(eventName, params, sender);
}

bool TimeLevelScriptBinding::checkEvent(const std::wstring& eventName, TimeEventParams& params,
                                        Zelvo::NamedObject* sender) {
  return TimeEventManager::checkEvent(eventName, params, sender);
}

double TimeLevelScriptBinding::evaluateTerm(const std::wstring& termName,
                                            const std::vector<double>& variables) {
  // The terms take floats, so large or fine values lose digits: 16777217.0 arrives as 16777216.
  const std::vector<float> values(variables.begin(), variables.end());
  return SubtermManager::getInstance()->evaluate(termName, values);
}

}  // namespace TimeManagement
