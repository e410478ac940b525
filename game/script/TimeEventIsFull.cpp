/*
 * Tells whether the target combination objects are full; the action only repeats the check.
 */
#include "game/script/TimeEventIsFull.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeTransportCombiObjekt.h>

namespace TimeManagement {

TimeEventIsFull::TimeEventIsFull(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"AND", and_);
  readAttribute(node, L"INVERT", invert_);
}

bool TimeEventIsFull::check(const TimeEventParams& params) {
  bool result = and_;
  for (TimeRenderObject* target : selectTargets(params)) {
    // Other kinds of object have no say in the result.
    if (const auto* combination = dynamic_cast<TimeTransportCombiObjekt*>(target)) {
      result = and_ ? result && combination->isFull() : result || combination->isFull();
    }
  }
  // Unequal flags mean true, so a true result with INVERT 1 becomes false.
  return result != invert_;
}

bool TimeEventIsFull::execute(const TimeEventParams& params) {
  return check(params);
}

}  // namespace TimeManagement
