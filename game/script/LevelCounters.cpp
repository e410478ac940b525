#include "game/script/LevelCounters.h"

namespace TimeManagement {

namespace {
LevelCounters* installed = nullptr;
}  // namespace

void LevelCounters::setInstance(LevelCounters* counters) {
  installed = counters;
}

LevelCounters* LevelCounters::getInstance() {
  return installed;
}

}  // namespace TimeManagement
