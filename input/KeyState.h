#pragma once
// The keyboard's state and its key signals. The input interface's keyboard
// poll fills the state and emits the signals; everybody else reads and
// listens.
//
// While the in-game console is open, the first four signals stay silent and
// key queries answer false unless they ask to ignore the console; the fifth,
// keyTypedAlways, goes on firing: the console itself listens to it.
//
// A plain value: a copy takes the state and its own clones of the signals'
// connections.

#include <array>
#include <cstdint>
#include <vector>

#include <core/sigslot.h>

namespace Zelvo {

class KeyState {
 public:
  // Bit 7 of the key's state byte; false while the console is open unless
  // `ignoreConsole` is set.
  bool isKeyDown(const unsigned char& scanCode, const bool& ignoreConsole) const;
  // True when every listed key is down (an empty list: always); with `exact`
  // also no other key may be down.
  bool isKeyComboDown(const std::vector<unsigned char>& combo, const bool& exact,
                      const bool& ignoreConsole) const;
  // How many list entries went down in the last keyboard poll.
  int countPressedKeys(const std::vector<unsigned char>& list, const bool& ignoreConsole) const;

  // By DirectInput scan code: bit 7 set while the key is down.
  std::array<unsigned char, 256> keys{};
  // 1 for each key whose down edge fell into the last keyboard poll.
  std::array<unsigned char, 256> pressed{};
  // Tick of the key's press or of its last repeat.
  std::array<std::uint32_t, 256> repeatTime{};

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

  // 1 once the key's first repeat has fired during the current press.
  std::array<unsigned char, 256> repeating{};
};

}  // namespace Zelvo
