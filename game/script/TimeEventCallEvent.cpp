/*
 * Builds a fresh bundle for each selected target and fires an entry of that target's own table
 * with it. The caller's bundle serves only to select the targets; nothing else in it reaches the
 * fired entry.
 */
#include "game/script/TimeEventCallEvent.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

TimeEventCallEvent::TimeEventCallEvent(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"CALL_EVENT", entry_);
}

bool TimeEventCallEvent::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    TimeEventParams call(target);
    call.addObject(target, L"PARAM_0");
    call.addString(L"CALL_USER_EVENT", L"ACTION");
    target->fireEvent(entry_, call, target);
  }
  return true;
}

}  // namespace TimeManagement
