/*
 * Goes through the pairs and changes one unlock class for each, through the level host. Without a
 * host every pair is skipped, though a value taken from the bundle is still kept.
 */
#include "game/script/TimeEventChangeUnlock.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/script/LevelHost.h>

namespace TimeManagement {

TimeEventChangeUnlock::TimeEventChangeUnlock(const Zelvo::XMLNode& node)
    : TimeEvent(node), pairs_(readNamePairs(node)) {
  readAttribute(node, L"MODE", mode_);
  readAttribute(node, L"UNLOCK", unlock_);
  readAttribute(node, L"TAKE_VALUE_PARAM", takeValueParam_);
  readAttribute(node, L"COMBINE_NAME", combineName_);
  readAttribute(node, L"CREATE_IF", createIf_);
}

bool TimeEventChangeUnlock::execute(const TimeEventParams& params) {
  if (takeValueParam_) {
    unlock_ = params.getBool(L"VALUE");
  }
  // The joined name depends on the targets and not on the pair, so it is built once; it then
  // replaces the second text of every pair.
  const std::wstring joined = combineName_ ? joinTargetNames(params) : std::wstring();
  LevelHost* host = LevelHost::getInstance();
  for (const auto& [unlockClass, name] : pairs_) {
    // The lookup comes before both kinds of change, so with createIf_ a missing class is made even
    // when it is only to be emptied.
    if (!host || !host->findUnlockClass(unlockClass, createIf_)) {
      continue;
    }
    if (mode_ == 1) {
      host->clearUnlockClass(unlockClass);
    } else {
      host->setUnlocked(unlockClass, combineName_ ? joined : name, unlock_);
    }
  }
  return true;
}

}  // namespace TimeManagement
