/*
 * Moves targets onto chosen parts of another object's placement. The source is looked up by name
 * on each run, so it may appear or vanish between runs.
 */
#include "game/script/TimeEventGoto2.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>

namespace TimeManagement {

TimeEventGoto2::TimeEventGoto2(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"LOC_SRC_OBJECT", source_);
  readRange(node, L"SPEED", minSpeed_, maxSpeed_);
  readAttribute(node, L"USE_POS", usePosition_);
  readAttribute(node, L"USE_SIZE", useSize_);
  readAttribute(node, L"USE_ROT", useRotation_);
  readAttribute(node, L"USE_PARAMS", useParams_);
}

bool TimeEventGoto2::execute(const TimeEventParams& params) {
  const TimeRenderObject* source = TimeRenderObjectManager::getInstance()->findObject(source_);
  if (!source) {
    return true;
  }
  // Copied before the loop, so the values stay the same even if the source is itself a target and
  // gets moved.
  const TimeRenderObject::Placement from = source->getLocation(true);
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    // Starts from the target's own absolute placement, so parts without a flag keep their values
    // and both sides use the same coordinates.
    TimeRenderObject::Placement to = target->getLocation(true);
    if (usePosition_) {
      to.position = from.position;
    }
    if (useSize_) {
      to.size = from.size;
    }
    if (useRotation_) {
      to.rotation = from.rotation;
    }
    if (useParams_) {
      to.params = from.params;
    }
    target->moveTo(to, false, drawBetween(minSpeed_, maxSpeed_));
  }
  return true;
}

}  // namespace TimeManagement
