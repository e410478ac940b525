/*
 * Holds the one installed host pointer; setInstance replaces it without deleting the old host.
 */
#include "game/script/LevelHost.h"

namespace TimeManagement {

namespace {
LevelHost* installedHost = nullptr;
}  // namespace

void LevelHost::setInstance(LevelHost* host) {
  installedHost = host;
}

LevelHost* LevelHost::getInstance() {
  return installedHost;
}

}  // namespace TimeManagement
