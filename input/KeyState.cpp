#include <input/KeyState.h>

#include <core/ZelvoEngine.h>

namespace Zelvo {

bool KeyState::isKeyDown(const unsigned char& scanCode, const bool& ignoreConsole) const {
  if (!ignoreConsole && ZelvoEngine::getInstance()->isConsoleOpen())
    return false;
  return (keys[scanCode] & 0x80) != 0;
}

}  // namespace Zelvo
