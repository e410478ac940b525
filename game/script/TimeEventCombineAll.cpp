/*
 * Pairs the target combination objects with the combination items found on belts. The check and
 * the action share one walk over targets, belts and items; they differ in the shuffle and in the
 * visitor, whose answer decides whether a pair counts. The walk goes on after a success, which
 * lets one action merge many items.
 */
#include "game/script/TimeEventCombineAll.h"

#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransport.h>
#include <game/objects/TimeTransportCombiObjekt.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

bool TimeEventCombineAll::walk(const TimeEventParams& params, bool shuffled,
                               const Visit& visit) const {
  bool result = false;
  const TimeEventTargets targets(selectTargets(params));
  for (TimeRenderObject* target : targets) {
    auto* receiver = dynamic_cast<TimeTransportCombiObjekt*>(target);
    if (!receiver) {
      continue;
    }
    const TimeEventTargets objects(TimeRenderObjectManager::getInstance()->getObjects());
    for (TimeRenderObject* object : objects) {
      auto* belt = dynamic_cast<TimeTransport*>(object);
      if (!belt) {
        continue;
      }
      std::vector<TimeTransportObject*> items = belt->getObjects(false);
      if (shuffled) {
        platform::crt::randomShuffle(items.begin(), items.end());
      }
      // Keeps the items alive for the loop, since a merge may change who else holds them.
      const Zelvo::RetainedSnapshot<TimeTransportObject> held(items);
      for (TimeTransportObject* item : held) {
        auto* combination = dynamic_cast<TimeTransportCombiObjekt*>(item);
        // Asked again for each pair, so the answer takes in what earlier visits merged into the
        // receiver.
        if (combination && receiver->acceptsAllSubs(combination) &&
            visit(*receiver, *combination)) {
          result = true;
        }
      }
    }
  }
  return result;
}

bool TimeEventCombineAll::check(const TimeEventParams& params) {
  return walk(params, false,
              [](TimeTransportCombiObjekt&, TimeTransportCombiObjekt&) { return true; });
}

bool TimeEventCombineAll::execute(const TimeEventParams& params) {
  return walk(params, true, [](TimeTransportCombiObjekt& target, TimeTransportCombiObjekt& item) {
    // The list was taken before the merges, so an item combined meanwhile can still turn up.
    if (item.isCombined()) {
      return false;
    }
    target.combineAll(&item);
    return true;
  });
}

}  // namespace TimeManagement
