/*
 * Looks up the named events at each execute, not at load, and switches those that are fire events.
 */
#include "game/script/TimeEventStartStopFireEvent.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/script/TimeEventFireEvent.h>

namespace TimeManagement {

TimeEventStartStopFireEvent::TimeEventStartStopFireEvent(const Zelvo::XMLNode& node)
    : TimeEvent(node), events_(readChildNames(node, L"EVENTS")) {
  readAttribute(node, L"MODE", mode_);
}

bool TimeEventStartStopFireEvent::execute(const TimeEventParams&) {
  for (const std::wstring& name : events_) {
    auto* fire = dynamic_cast<TimeEventFireEvent*>(findEvent(name));
    if (!fire) {
      continue;
    }
    // With mode 0 an active event gets false and an inactive one true; with mode -1 both get
    // false.
    fire->setActive(mode_ > 0 || (mode_ == 0 && !fire->isActive()));
  }
  return true;
}

}  // namespace TimeManagement
