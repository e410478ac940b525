/*
 * Swaps each selected item for the belt it was last put on when the mode asks for that, and
 * otherwise returns a copy of the selection.
 */
#include "game/script/TimeEventTransportTargets.h"

#include <game/objects/TimeTransport.h>
#include <game/objects/TimeTransportObject.h>
#include <game/objects/TimeTransportPart.h>

namespace TimeManagement {
namespace transport_targets {

std::vector<TimeRenderObject*> applyBeltMode(const std::vector<TimeRenderObject*>& targets,
                                             std::int16_t mode) {
  if (!(mode & kBeltsOfItems)) {
    return targets;
  }
  std::vector<TimeRenderObject*> belts;
  for (TimeRenderObject* target : targets) {
    // The cast gives null for an object of another type and for a null target, so both drop out
    // below.
    const auto* item = dynamic_cast<TimeTransportObject*>(target);
    const TimeTransportPart* part = item ? item->getLastTransport() : nullptr;
    if (part && part->getTransport()) {
      belts.push_back(part->getTransport());
    }
  }
  return belts;
}

}  // namespace transport_targets
}  // namespace TimeManagement
