#include "game/script/LevelCounters.h"

namespace TimeManagement {

namespace {

LevelCounters* installed = nullptr;

}  // namespace

LevelCounters* LevelCounters::getInstance() {
  return installed;
}

void LevelCounters::setInstance(LevelCounters* counters) {
  installed = counters;
}

}  // namespace TimeManagement
