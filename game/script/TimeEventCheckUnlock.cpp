/*
 * Asks the level host about each pair and folds the answers into one. Executing is the same as
 * checking, but with createIf_ even a check can change the profile by making a class.
 */
#include "game/script/TimeEventCheckUnlock.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/script/LevelHost.h>

namespace TimeManagement {

TimeEventCheckUnlock::TimeEventCheckUnlock(const Zelvo::XMLNode& node)
    : TimeEvent(node), pairs_(readNamePairs(node)) {
  readAttribute(node, L"AND", and_);
  readAttribute(node, L"INVERT", invert_);
  readAttribute(node, L"COMBINE_NAME", combineName_);
  readAttribute(node, L"CREATE_IF", createIf_);
}

bool TimeEventCheckUnlock::check(const TimeEventParams& params) {
  const std::wstring joined = combineName_ ? joinTargetNames(params) : std::wstring();
  LevelHost* host = LevelHost::getInstance();
  bool result = and_;
  for (const auto& [unlockClass, name] : pairs_) {
    // A skipped pair leaves the result as it was, so inverting does not turn a missing class into
    // a passed test.
    if (!host || !host->findUnlockClass(unlockClass, createIf_)) {
      continue;
    }
    // Comparing with invert_ flips the answer when it is set: an unlocked name gives true != true,
    // which is false.
    const bool holds = host->isUnlocked(unlockClass, combineName_ ? joined : name) != invert_;
    result = and_ ? (result && holds) : (result || holds);
  }
  return result;
}

bool TimeEventCheckUnlock::execute(const TimeEventParams& params) {
  return check(params);
}

}  // namespace TimeManagement
