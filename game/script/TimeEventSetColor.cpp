/*
 * Reads the choice of tint once from the node and applies it to each target, handing over both
 * setters so that the choice can set a color or an index.
 */
#include "game/script/TimeEventSetColor.h"

#include <core/XMLNode.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

TimeEventSetColor::TimeEventSetColor(const Zelvo::XMLNode& node)
    : TimeEvent(node), choice_(node, L"COLOR", L"COLOR_NR") {}

bool TimeEventSetColor::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    choice_.apply(*target, &TimeRenderObject::setColor, &TimeRenderObject::setColorNr);
  }
  return true;
}

}  // namespace TimeManagement
