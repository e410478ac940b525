/*
 * Passes control to another named event, one target at a time and with a fresh bundle for each, so
 * entries of the incoming bundle are not handed on.
 */
#include "game/script/TimeEventCreateEvent.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObject.h>
#include <game/script/TimeEventManager.h>

namespace TimeManagement {

TimeEventCreateEvent::TimeEventCreateEvent(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"EVENT", event_);
}

bool TimeEventCreateEvent::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    TimeEventParams call(target);
    call.addObject(target, L"PARAM_0");
    call.addString(L"CREATE_EVENTEVENT", L"ACTION");
    // The call's answer is dropped. As sender, this event is retained until the call returns.
    TimeEventManager::callEvent(event_, call, this);
  }
  return true;
}

}  // namespace TimeManagement
