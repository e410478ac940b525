/*
 * Keeps the pointer to the installed counters, null until setInstance is called; replacing it
 * deletes nothing.
 */
#include "game/script/LevelCounters.h"

namespace TimeManagement {

namespace {

LevelCounters* installedCounters = nullptr;

}  // namespace

LevelCounters* LevelCounters::getInstance() {
  return installedCounters;
}

void LevelCounters::setInstance(LevelCounters* counters) {
  installedCounters = counters;
}

}  // namespace TimeManagement
