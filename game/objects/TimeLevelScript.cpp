/*
 * Forwards event calls, event checks and term evaluations to one installed level script. Without a
 * script they give false or 0, so callers need no test of their own. The pointer is not owned
 * here: a script must be replaced or unset through setInstance before it is destroyed.
 */
#include "game/objects/TimeLevelScript.h"

namespace TimeManagement {

namespace {

TimeLevelScript* installed = nullptr;

}  // namespace

void TimeLevelScript::setInstance(TimeLevelScript* script) {
  installed = script;
}

TimeLevelScript* TimeLevelScript::getInstance() {
  return installed;
}

bool TimeLevelScript::call(const std::wstring& eventName, TimeEventParams& params,
                           Zelvo::NamedObject* sender) {
  return installed && installed->callEvent(eventName, params, sender);
}

// The basic answer is no, so with a script that supplies no answer of its own, parts with a spawn
// condition stay off the belts.
bool TimeLevelScript::checkEvent(const std::wstring& /*eventName*/, TimeEventParams& /*params*/,
                                 Zelvo::NamedObject* /*sender*/) {
  return false;
}

bool TimeLevelScript::check(const std::wstring& eventName, TimeEventParams& params,
                            Zelvo::NamedObject* sender) {
  return installed && installed->checkEvent(eventName, params, sender);
}

double TimeLevelScript::evaluate(const std::wstring& termName,
                                 const std::vector<double>& variables) {
  return installed ? installed->evaluateTerm(termName, variables) : 0.0;
}

}  // namespace TimeManagement
