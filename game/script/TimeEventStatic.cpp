/*
 * Gives the answer read from the node whatever the bundle holds, so RETURN="0" makes callEvent
 * stop at the check.
 */
#include "game/script/TimeEventStatic.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

TimeEventStatic::TimeEventStatic(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"RETURN", answer_);
}

bool TimeEventStatic::check(const TimeEventParams&) {
  return answer_;
}

bool TimeEventStatic::execute(const TimeEventParams&) {
  return answer_;
}

}  // namespace TimeManagement
