/*
 * Selects two lists of targets, pairs them by position and combines the first pair that fits.
 * Check and execute share findPair, and execute searches again instead of relying on an earlier
 * check, so it also works when called alone.
 */
#include "game/script/TimeEventCombine.h"

#include <algorithm>

#include <core/Retained.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <game/objects/TimeTransportCombiObjekt.h>

namespace TimeManagement {

TimeEventCombine::TimeEventCombine(const Zelvo::XMLNode& node) : TimeEvent(node) {
  if (const Zelvo::XMLAttribute* mask = node.getAttribute(L"PARAMS_TO_USE_2")) {
    paramsToUse2_ = mask->getUIntInBase(2);
  }
  readShort(node, L"OBJECT_MODE_2", objectMode2_);
}

TimeEventCombine::Pair TimeEventCombine::findPair(const TimeEventParams& params) const {
  const std::vector<TimeRenderObject*> first = selectTargets(params);
  const std::vector<TimeRenderObject*> second =
      TimeEvent::selectTargets(params, objectMode2_, paramsToUse2_, &getObjectList());
  // Only equal positions are tried, up to the end of the shorter list: with A and B against C,
  // only A with C is tested.
  for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
    auto* a = dynamic_cast<TimeTransportCombiObjekt*>(first[i]);
    auto* b = dynamic_cast<TimeTransportCombiObjekt*>(second[i]);
    // Objects of another kind fail the cast to null, so their position is passed over and the
    // search goes on.
    if (a && b && TimeTransportCombiObjekt::canCombine(a, b)) {
      return {a, b};
    }
  }
  return {};
}

bool TimeEventCombine::check(const TimeEventParams& params) {
  return findPair(params).first != nullptr;
}

bool TimeEventCombine::execute(const TimeEventParams& params) {
  const Pair pair = findPair(params);
  // A null first object is how findPair reports that no pair fits.
  if (!pair.first) {
    return false;
  }
  // Both objects are held until combineObjects has returned, so that neither goes away while the
  // two are being combined.
  const Zelvo::Retained<TimeTransportCombiObjekt> first(pair.first);
  const Zelvo::Retained<TimeTransportCombiObjekt> second(pair.second);
  TimeTransportCombiObjekt::combineObjects(pair.first, pair.second);
  return true;
}

}  // namespace TimeManagement
