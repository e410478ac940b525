#include "game/script/LevelHost.h"

namespace TimeManagement {

namespace {
LevelHost* installed = nullptr;
}  // namespace

void LevelHost::setInstance(LevelHost* host) {
  installed = host;
}

LevelHost* LevelHost::getInstance() {
  return installed;
}

}  // namespace TimeManagement
