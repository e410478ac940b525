/*
 * Offers the target belts to the spawn manager one by one and stops at the first that gets an
 * item.
 */
#include "game/script/TimeEventSpawnFliessband.h"

#include <algorithm>

#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeFliessbandSpawn.h>

namespace TimeManagement {

// Looks only for a belt and does not ask the manager, so execute can still return false after this
// holds.
bool TimeEventSpawnFliessband::check(const TimeEventParams& params) {
  const std::vector<TimeRenderObject*> targets = selectTargets(params);
  return std::any_of(targets.begin(), targets.end(), [](TimeRenderObject* target) {
    return dynamic_cast<TimeFliessband*>(target) != nullptr;
  });
}

bool TimeEventSpawnFliessband::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    if (dynamic_cast<TimeFliessband*>(target) &&
        TimeFliessbandSpawn::getInstance()->spawnForBelt(target->getName())) {
      return true;
    }
  }
  return false;
}

}  // namespace TimeManagement
