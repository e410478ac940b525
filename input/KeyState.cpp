/*
 * Answers key queries from the arrays that the keyboard poll fills. Each query first settles
 * whether the open console hides the keys, and only then reads the present state or the last
 * poll's down edges.
 */
#include "input/KeyState.h"

#include <algorithm>

#include <core/ZelvoEngine.h>

namespace Zelvo {

namespace {

// The engine is gone at program exit; a late query then sees no console.
bool consoleHides(bool ignoreConsole) {
  if (ignoreConsole) {
    return false;
  }
  const ZelvoEngine* engine = ZelvoEngine::getInstance();
  return engine && engine->isConsoleOpen();
}

bool keyStateDown(unsigned char state) {
  return (state & 0x80) != 0;
}

}  // namespace

bool KeyState::isKeyDown(const unsigned char& scanCode, const bool& ignoreConsole) const {
  // An unsigned char can't exceed 255, so it indexes the 256 entries without a range check.
  return !consoleHides(ignoreConsole) && keyStateDown(keys[scanCode]);
}

bool KeyState::isKeyComboDown(const std::vector<unsigned char>& combo, const bool& exact,
                              const bool& ignoreConsole) const {
  if (consoleHides(ignoreConsole)) {
    return false;
  }
  if (exact &&
      static_cast<std::size_t>(std::count_if(keys.begin(), keys.end(), down)) != combo.size()) {
    return false;
  }
  return std::all_of(combo.begin(), combo.end(),
                     [this](unsigned char key) { return keyStateDown(keys[key]); });
}

int KeyState::countPressedKeys(const std::vector<unsigned char>& list,
                               const bool& ignoreConsole) const {
  if (consoleHides(ignoreConsole)) {
    return 0;
  }
  // Counts list entries, not distinct keys: a key that went down and is listed twice adds 2.
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [this](unsigned char key) { return pressed[key]; }));
}

}  // namespace Zelvo
