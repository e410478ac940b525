/*
 * Goes through the items of each target belt and calls one event for each, passing a number that
 * depends on the item's place in the list. All calls are made within the same execute; only the
 * number differs, and the called event decides what to do with it.
 */
#include "game/script/TimeEventCallTimerEventforFliessbandParts.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeTransportObject.h>
#include <game/script/TimeEventManager.h>

namespace TimeManagement {

TimeEventCallTimerEventforFliessbandParts::TimeEventCallTimerEventforFliessbandParts(
    const Zelvo::XMLNode& node)
    : TimeEvent(node) {
  readAttribute(node, L"EVENT", event_);
  readAttribute(node, L"START_TIMER", start_);
  readAttribute(node, L"INC_TIMER", increment_);
  readRange(node, L"RAND_TIMER", randomMin_, randomMax_);
}

bool TimeEventCallTimerEventforFliessbandParts::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    auto* belt = dynamic_cast<TimeFliessband*>(target);
    if (!belt) {
      continue;
    }
    const Zelvo::RetainedSnapshot<TimeTransportObject> items(belt->getObjects(true));
    for (std::size_t j = 0; j < items.size(); ++j) {
      TimeTransportObject* item = items[j];
      // The last item in the list has none ahead of it and counts as 0. With three items, a start
      // of 1, an increment of 0.5 and no random part, the values are 2, 1.5 and 1 in the order of
      // the calls.
      const double behindForemost = static_cast<double>(items.size() - 1 - j);
      // The random part is drawn anew for each item, so a random range wider than the increment
      // can give an item a smaller value than the one ahead of it.
      const double value =
          drawBetween(randomMin_, randomMax_) + (start_ + increment_ * behindForemost);
      TimeEventParams call(item);
      call.addObject(item, L"PARAM_0");
      call.addNumber(static_cast<float>(value), L"VALUE");
      TimeEventManager::callEvent(event_, call, this);
    }
  }
  return true;
}

}  // namespace TimeManagement
