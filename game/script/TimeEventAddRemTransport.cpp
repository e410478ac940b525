/*
 * Puts items on transport belts or takes them off, optionally adding copies in place of the items
 * themselves. execute selects belts and items separately, holds both selections by reference for
 * the whole run, and pairs every belt with every item.
 */
#include "game/script/TimeEventAddRemTransport.h"

#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransport.h>
#include <game/objects/TimeTransportObject.h>
#include <game/script/TimeEventTransportTargets.h>

namespace TimeManagement {

namespace {

// The pointers found are borrowed from objects, which has to outlive the returned list.
template <class Kind>
std::vector<Kind*> ofKind(const TimeEventTargets& objects) {
  std::vector<Kind*> found;
  for (TimeRenderObject* object : objects) {
    if (auto* typed = dynamic_cast<Kind*>(object)) {
      found.push_back(typed);
    }
  }
  return found;
}

}  // namespace

TimeEventAddRemTransport::TimeEventAddRemTransport(const Zelvo::XMLNode& node)
    : TimeEvent(node), transportList_(readChildNames(node, L"TRANSPORT_LIST")) {
  readAttribute(node, L"ADD", add_);
  readAttribute(node, L"CLONE", clone_);
  readShort(node, L"TRANSPORT_MODE", transportMode_);
}

bool TimeEventAddRemTransport::execute(const TimeEventParams& params) {
  // Belts use TRANSPORT_MODE and TRANSPORT_LIST but share the PARAMS_TO_USE mask with the items.
  const TimeEventTargets selected(transport_targets::applyBeltMode(
      TimeEvent::selectTargets(params, transportMode_, getParamsToUse(), &transportList_),
      transportMode_));
  const std::vector<TimeTransport*> belts = ofKind<TimeTransport>(selected);
  if (belts.empty()) {
    // No belt answers false, while belts without items answer true.
    return false;
  }
  const TimeEventTargets targets(selectTargets(params));
  const std::vector<TimeTransportObject*> items = ofKind<TimeTransportObject>(targets);
  // Two belts and three items make six calls, and with CLONE six separate copies.
  for (TimeTransport* belt : belts) {
    for (TimeTransportObject* item : items) {
      if (add_) {
        add(*belt, *item);
      } else {
        belt->removeObject(item);
      }
    }
  }
  return true;
}

// A copy rides where the level can see and click it: among the level's
// objects, like every item the spawn recipes make.
void TimeEventAddRemTransport::add(TimeTransport& belt, TimeTransportObject& item) const {
  if (!clone_) {
    belt.addObject(&item);
    return;
  }
  auto* copy = static_cast<TimeTransportObject*>(item.clone());
  if (!TimeRenderObjectManager::getInstance()->addObject(copy)) {
    // Refused: the clone's only reference goes with this holder.
    const auto refused = Zelvo::Retained<TimeTransportObject>::adopt(copy);
    return;
  }
  // Reached once the manager has accepted the copy; init comes last, when the copy is already on
  // its belt.
  belt.addObject(copy);
  copy->init();
}

}  // namespace TimeManagement
