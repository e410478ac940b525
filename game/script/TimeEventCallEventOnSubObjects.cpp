/*
 * Walks the direct sub-objects of each target, filters them by name and calls one event for each
 * that passes, with a new bundle every time. The caller's bundle only selects the targets.
 */
#include "game/script/TimeEventCallEventOnSubObjects.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObject.h>
#include <game/script/TimeEventManager.h>

namespace TimeManagement {

namespace {

// An absent list holds no name, so isCalled must ask separately whether the use list is there at
// all.
bool holds(const std::optional<std::vector<std::wstring>>& list, const std::wstring& name) {
  return list && std::find(list->begin(), list->end(), name) != list->end();
}

}  // namespace

TimeEventCallEventOnSubObjects::TimeEventCallEventOnSubObjects(const Zelvo::XMLNode& node)
    : TimeEvent(node),
      useList_(readOptionalChildNames(node, L"USE_LIST")),
      ignoreList_(readOptionalChildNames(node, L"IGNORE_LIST")) {
  readAttribute(node, L"EVENT", event_);
}

bool TimeEventCallEventOnSubObjects::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    const TimeEventTargets subs(target->getSubs());
    for (TimeRenderObject* sub : subs) {
      if (!isCalled(sub->getName())) {
        continue;
      }
      TimeEventParams call(sub);
      call.addObject(sub, L"PARAM_0");
      TimeEventManager::callEvent(event_, call, this);
    }
  }
  return true;
}

bool TimeEventCallEventOnSubObjects::isCalled(const std::wstring& name) const {
  // The ignore list has the last word: with A and B to use and B to ignore, only A is called. With
  // neither list every name passes.
  return (!useList_ || holds(useList_, name)) && !holds(ignoreList_, name);
}

}  // namespace TimeManagement
