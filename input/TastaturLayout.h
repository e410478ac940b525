#pragma once
// One keyboard layout: for each DirectInput scan code the key's type and
// the characters it types, normally, with Shift and with AltGr.

#include <array>

namespace Zelvo {

class KeyState;

class TastaturLayout {
 public:
  // Key types, as the layout file names them.
  enum KeyType {
    KT_LETTER = 0,
    KT_NUMBER = 1,
    KT_SONDER = 2,
    KT_STEUER = 3,
    KT_REST = 4,
    KT_BACKSPACE = 5,
    KT_DEL = 6,
  };

  struct Key {
    int type = KT_REST;
    wchar_t normal = 0;
    wchar_t shift = 0;
    wchar_t altGr = 0;
  };

  void setKey(unsigned char scanCode, const Key& key) { keys_[scanCode] = key; }

  int getKeyType(const unsigned char& scanCode) const { return keys_[scanCode].type; }
  // The character the key types: with a keyboard state, the Shift character
  // while a Shift key is down, else the AltGr character while right Alt is
  // down, else the normal one; without, the normal one. True when that
  // character is not 0.
  bool getChar(const unsigned char& scanCode, wchar_t& out, KeyState* keys) const;

 private:
  std::array<Key, 256> keys_{};
};

}  // namespace Zelvo
