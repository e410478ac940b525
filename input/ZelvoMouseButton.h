#pragma once
// The mouse buttons the input signals carry: the button's number, 0 to 7.
// From window messages 0 is the left, 1 the right and 2 the middle button;
// from a DirectInput mouse it is the device's button after the left-handed
// swap. Layout files name them "MB_0" to "MB_7".

namespace Zelvo {

// Int-based, so that any number read from elsewhere is a value the checks can
// refuse.
enum ZelvoMouseButton : int {
  MB_0 = 0,
  MB_1 = 1,
  MB_2 = 2,
  MB_3 = 3,
  MB_4 = 4,
  MB_5 = 5,
  MB_6 = 6,
  MB_7 = 7,
};

inline constexpr int kMouseButtonCount = 8;

}  // namespace Zelvo
