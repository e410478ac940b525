/*
 * Pairs a combination object among the targets with a part the spawn manager makes for it. The
 * check only asks whether a part could be made; execute makes it and combines it at once.
 */
#include "game/script/TimeEventSpawnMatching.h"

#include <core/Retained.h>
#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimeTransportCombiObjekt.h>

namespace TimeManagement {

bool TimeEventSpawnMatching::check(const TimeEventParams& params) {
  for (TimeRenderObject* target : selectTargets(params)) {
    const auto* combination = dynamic_cast<TimeTransportCombiObjekt*>(target);
    if (combination && TimeFliessbandSpawn::getInstance()->canCreateMatching(combination)) {
      return true;
    }
  }
  return false;
}

bool TimeEventSpawnMatching::execute(const TimeEventParams& params) {
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    auto* combination = dynamic_cast<TimeTransportCombiObjekt*>(target);
    if (!combination) {
      continue;
    }
    if (TimeTransportObject* part =
            TimeFliessbandSpawn::getInstance()->createMatching(combination)) {
      // Keeps the part alive until combine has returned, whatever that call does with other
      // references.
      const Zelvo::Retained<TimeTransportObject> held(part);
      combination->combine(part);
    }
    // Ends at the first combination object, also when the manager made no part for it.
    return true;
  }
  return false;
}

}  // namespace TimeManagement
