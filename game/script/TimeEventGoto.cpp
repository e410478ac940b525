/*
 * Sends each target to one of its own placements. Index and speed are drawn per target, so targets
 * of one call can part ways.
 */
#include "game/script/TimeEventGoto.h"

#include <core/XMLNode.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

TimeEventGoto::TimeEventGoto(const Zelvo::XMLNode& node)
    : TimeEvent(node), choice_(node, L"LOCATION", L"LOCATION_NR") {}

bool TimeEventGoto::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    choice_.apply(*target, &TimeRenderObject::gotoLocation, &TimeRenderObject::gotoLocationNr);
  }
  return true;
}

}  // namespace TimeManagement
