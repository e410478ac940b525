/*
 * Tests whether the targets are marked or under the mouse. The action changes nothing and repeats
 * the check, so it selects the targets anew and reports their state at that moment.
 */
#include "game/script/TimeEventGetMarkStatus.h"

#include <algorithm>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

TimeEventGetMarkStatus::TimeEventGetMarkStatus(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"MOUSE_OVER", mouseOver_);
}

bool TimeEventGetMarkStatus::check(const TimeEventParams& params) {
  const std::vector<TimeRenderObject*> targets = selectTargets(params);
  // Stops at the first target that fails.
  return std::all_of(targets.begin(), targets.end(), [&](const TimeRenderObject* target) {
    return mouseOver_ ? target->isMouseOver() : target->isMarked();
  });
}

bool TimeEventGetMarkStatus::execute(const TimeEventParams& params) {
  return check(params);
}

}  // namespace TimeManagement
