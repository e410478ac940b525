#pragma once
// The mouse's state and its signals, filled by the input interface's mouse
// poll: the position in pixels (kept on the screen), relative to the screen
// and unlimited; the movement of the last event and of the last poll; the
// device counts; the eight buttons; and a history of the last polls'
// movement.
//
// A plain value: a copy takes the state and its own clones of the signals'
// connections.

#include <array>
#include <cstdint>
#include <deque>

#include <core/sigslot.h>
#include <input/ZelvoAchse.h>
#include <input/ZelvoMouseButton.h>

namespace Zelvo {

// One mouse poll's summed movement.
struct MouseHistoryEntry {
  std::uint32_t tick = 0;
  float dx = 0.0f;
  float dy = 0.0f;
  float dz = 0.0f;
};

class MouseState {
 public:
  // Bit 7 of the button's byte; buttons 0 and 1 read each other's byte while
  // the input interface swaps them.
  bool isButtonDown(const ZelvoMouseButton& button) const;
  // The device counts of the last event or read divided by 1000: X for the
  // X axes, Y for the Y axes, Z for the Z axes; 0 for every other axis.
  float getAxis(const ZelvoAchse& axis) const;

  // Moves the position by (dx, dy): the absolute position stays within the
  // screen, the free position does not.
  void moveBy(float dx, float dy, float screenWidth, float screenHeight);
  // Appends this poll's summed movement at `tick` and forgets records older
  // than the history length.
  void record(std::uint32_t tick);

  float relX = 0.0f;
  float relY = 0.0f;
  float absX = 0.0f;
  float absY = 0.0f;
  float freeX = 0.0f;
  float freeY = 0.0f;
  float deltaX = 0.0f;
  float deltaY = 0.0f;
  float deltaZ = 0.0f;
  float sumDeltaX = 0.0f;
  float sumDeltaY = 0.0f;
  float sumDeltaZ = 0.0f;
  std::int32_t rawX = 0;
  std::int32_t rawY = 0;
  std::int32_t rawZ = 0;
  // By button number as delivered: bit 7 set while down.
  std::array<unsigned char, kMouseButtonCount> buttons{};
  // Milliseconds for which the history keeps a poll's record.
  std::uint32_t historyLength = 5000;
  std::deque<MouseHistoryEntry> history;

  sigslot::signal2<MouseState&, const ZelvoMouseButton&> buttonPressed;
  sigslot::signal2<MouseState&, const ZelvoMouseButton&> buttonReleased;
  sigslot::signal2<MouseState&, const ZelvoAchse&> axisMoved;
};

}  // namespace Zelvo
