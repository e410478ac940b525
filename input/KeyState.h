#pragma once
// The keyboard's state and its key signals. The input interface's keyboard
// poll fills the state bytes and emits the signals; everybody else reads
// and listens.
//
// While the in-game console is open, the first four signals stay silent and
// key queries answer false unless they ask to ignore the console; the fifth,
// keyTypedAlways, goes on firing: the console itself listens to it.

#include <core/sigslot.h>

#include <array>

namespace Zelvo {

class KeyState {
 public:
  KeyState() = default;
  KeyState(const KeyState&) = delete;
  KeyState& operator=(const KeyState&) = delete;

  // Bit 7 of the key's state byte; false while the console is open unless
  // `ignoreConsole` is set.
  bool isKeyDown(const unsigned char& scanCode, const bool& ignoreConsole) const;

  // By DirectInput scan code: bit 7 set while the key is down.
  std::array<unsigned char, 256> keys{};

  // Every poll, for every key that is down.
  sigslot::signal2<KeyState&, const unsigned char&> keyHeld;
  // At the key's down edge.
  sigslot::signal2<KeyState&, const unsigned char&> keyPressed;
  // At the down edge and at every repeat.
  sigslot::signal2<KeyState&, const unsigned char&> keyTyped;
  // At the key's up edge.
  sigslot::signal2<KeyState&, const unsigned char&> keyReleased;
  // As keyTyped, also while the console is open.
  sigslot::signal2<KeyState&, const unsigned char&> keyTypedAlways;
};

}  // namespace Zelvo
