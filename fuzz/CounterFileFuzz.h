#pragma once
// What the fuzz target of "counter.cnt" does with one input; the unit tests
// run the kept inputs through the same function.
//
// The input is read as a level's counter file into the program's counter
// registry, as the level loader reads it (included files left out), and
// every counter starts at its start value. Then each counter is set, moved
// by large, infinite and not-a-number amounts, and asked for each trigger
// the file names; the events the counters ask for are received and their
// counters read back. At last the registry is cleared, as before the next
// level.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <game/app/TimeCounter.h>
#include <game/app/TimeCounterManager.h>

namespace fuzz {

struct CounterCallReceiver : sigslot::has_slots<> {
  void onCall(const TimeManagement::TimeCounterCall& call) {
    TimeManagement::TimeCounterManager::getInstance()->getValue(call.counterName);
  }
};

inline std::vector<std::wstring> triggerNamesOf(const Zelvo::XMLNode& root) {
  std::vector<std::wstring> names;
  for (const Zelvo::XMLNode& counter : Zelvo::childrenNamed(root, L"COUNTER")) {
    for (const std::wstring& name : namesOf(counter, L"TRIGGER", 4)) {
      names.push_back(name);
    }
  }
  return names;
}

inline void counterFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"COUNTER_FILE");
  TimeManagement::TimeCounterManager& counters = *TimeManagement::TimeCounterManager::getInstance();
  CounterCallReceiver receiver;
  counters.callEvent.connect(&receiver, &CounterCallReceiver::onCall);
  counters.load(root);
  counters.initAll();
  const std::vector<std::wstring> triggers = triggerNamesOf(root);
  for (const std::wstring& name : namesOf(root, L"COUNTER", 16)) {
    for (float amount : {1.0f, -1e30f, std::numeric_limits<float>::infinity(), NAN}) {
      counters.addValue(name, amount);
      counters.setValue(name, amount);
    }
    for (const std::wstring& trigger : triggers) {
      counters.findTrigger(name, trigger);
      counters.isInTrigger(name, trigger);
    }
  }
  counters.getValue(L"");
  counters.callEvent.disconnect(&receiver);
  counters.clear();
}

}  // namespace fuzz
