/*
 * Applies two independent signed switches to each target, marking first and lock second.
 */
#include "game/script/TimeEventSetMarkUnmark.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

TimeEventSetMarkUnmark::TimeEventSetMarkUnmark(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readShort(node, L"MARK", mark_);
  readShort(node, L"LOCK_MARK", lockMark_);
  readAttribute(node, L"MARK_PRIV", flagOnly_);
}

bool TimeEventSetMarkUnmark::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    // Zero leaves the marking as it is, so MARK="0" with LOCK_MARK="1" only locks.
    if (mark_ != 0) {
      if (flagOnly_) {
        target->setMarked(mark_ > 0);
      } else {
        target->setMarkedBy(nullptr, mark_ > 0);
      }
    }
    // Comes after the marking, so a lock set here cannot stand in the way of this event's own
    // mark.
    if (lockMark_ != 0) {
      target->setMarkLocked(lockMark_ > 0);
    }
  }
  return true;
}

}  // namespace TimeManagement
