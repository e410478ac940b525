/*
 * Finds the named sound events anew at each execute and has each stop its own cues, reporting
 * success even when none is found.
 */
#include "game/script/TimeEventStopSoundEvent.h"

#include <core/XMLNode.h>
#include <game/script/TimeEventStartSound.h>

namespace TimeManagement {

TimeEventStopSoundEvent::TimeEventStopSoundEvent(const Zelvo::XMLNode& node)
    : TimeEvent(node), events_(readChildNames(node, L"EVENTS")) {}

bool TimeEventStopSoundEvent::execute(const TimeEventParams&) {
  for (const std::wstring& name : events_) {
    if (auto* sound = dynamic_cast<TimeEventStartSound*>(findEvent(name))) {
      sound->stopAll();
    }
  }
  return true;
}

}  // namespace TimeManagement
