#pragma once
// Everything the input interface knows about its devices, handed out as one
// block. The keyboard comes first.

#include <input/KeyState.h>

namespace Zelvo {

struct InputState {
  KeyState keyboard;
};

}  // namespace Zelvo
