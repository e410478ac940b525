/*
 * Hands the name of each selected target to the spawn manager and reports success even when
 * nothing was selected.
 */
#include "game/script/TimeEventRemoveFromSpawn.h"

#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimeRenderObject.h>

namespace TimeManagement {

bool TimeEventRemoveFromSpawn::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    TimeFliessbandSpawn::getInstance()->removeSpawned(target->getName());
  }
  return true;
}

}  // namespace TimeManagement
