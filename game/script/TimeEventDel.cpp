/*
 * Removes the targets from the level, and from their parents when that is asked for.
 */
#include "game/script/TimeEventDel.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>

namespace TimeManagement {

TimeEventDel::TimeEventDel(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"DEL_FROM_PARENT", fromParent_);
}

bool TimeEventDel::execute(const TimeEventParams& params) {
  // The snapshot holds every target until the loop is done.
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    // A top-level target has no parent, so the flag alone is not enough to detach.
    if (fromParent_ && target->getParent()) {
      target->getParent()->removeSub(target);
    }
    // Runs for detached and attached targets alike.
    TimeRenderObjectManager::getInstance()->removeObject(target);
  }
  return true;
}

}  // namespace TimeManagement
