#pragma once
// What the events file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as an events file into the level's event registry; its
// init events run, every event is called and checked by name, with an empty
// bundle and with one carrying a "VALUE", and the registry advances a few
// level steps. The kinds that reach the GUI and the sound engine are read
// as plain events, since the fuzzer runs without either, and included files
// are left out: the bytes under test are the input's own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEvent.h>
#include <game/script/TimeEventManager.h>

namespace fuzz {

// The "TYPE" of every event of a kind that needs the GUI or the sound engine
// becomes a word no kind has.
inline void withoutEngineKinds(Zelvo::XMLNode& root) {
  static const std::vector<std::wstring> kinds = {L"TRIGGER_MENU", L"BLEND_ANIM_GOAL",
                                                  L"SOUND_EVENT", L"STOP_SOUND_EVENT"};
  for (Zelvo::XMLNode& event : Zelvo::childrenNamed(root, L"EVENT")) {
    if (Zelvo::XMLAttribute* type = event.getAttribute(L"TYPE")) {
      for (const std::wstring& kind : kinds) {
        if (type->getValue() == kind) {
          type->setValue(L"NOT_HERE");
        }
      }
    }
  }
}

inline void eventsFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"EVENT_FILE");
  withoutEngineKinds(root);
  TimeManagement::TimeEventManager& events = *TimeManagement::TimeEventManager::getInstance();
  events.load(root);
  events.runInitEvents();
  std::vector<std::wstring> names;
  for (const TimeManagement::TimeEvent* event : events.getEvents()) {
    names.push_back(event->getName());
  }
  TimeManagement::TimeEventParams valued;
  valued.addNumber(2.5f, L"VALUE");
  for (const std::wstring& name : names) {
    TimeManagement::TimeEventManager::checkEvent(name, TimeManagement::TimeEventParams());
    TimeManagement::TimeEventManager::callEvent(name, TimeManagement::TimeEventParams());
    TimeManagement::TimeEventManager::callEvent(name, valued);
  }
  for (int step = 0; step < 4; ++step) {
    events.update(0.75);
  }
  events.clear();
}

}  // namespace fuzz
