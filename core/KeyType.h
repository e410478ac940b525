#pragma once
// The type of a key in a keyboard layout, as the layout file names it
// ("KT_LETTER" ...). The layouts store it per scan code; the in-game console
// edits its line by it.

namespace Zelvo {

enum KeyType {
  KT_LETTER = 0,
  KT_NUMBER = 1,
  KT_SONDER = 2,  // other characters that type something
  KT_STEUER = 3,  // control keys
  KT_REST = 4,
  KT_BACKSPACE = 5,
  KT_DEL = 6,
};

}  // namespace Zelvo
