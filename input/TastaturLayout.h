#pragma once
// One keyboard layout: for each DirectInput scan code the characters the key
// types (normally, with Shift, with AltGr), its key type and up to five
// names, plus names for mouse buttons, mouse axes, controller buttons and
// controller axes. Built from a "TASTATUR_LAYOUT" node of the layout file.
//
// Characters are UTF-16 code units; 0 means the key types nothing.

#include <array>
#include <string>

#include <core/KeyType.h>
#include <core/NamedObject.h>
#include <input/ZelvoAchse.h>
#include <input/ZelvoMouseButton.h>

namespace Zelvo {

class KeyState;
class XMLNode;

class TastaturLayout : public NamedObject {
 public:
  // Key types, as the layout file names them ("KT_LETTER" ...).
  using KeyType = Zelvo::KeyType;
  using enum Zelvo::KeyType;

  struct Key {
    int type = KT_REST;
    wchar_t normal = 0;
    wchar_t shift = 0;
    wchar_t altGr = 0;
  };

  static constexpr int kNameSlots = 5;
  static constexpr int kJoystickButtons = 64;

  // An empty layout: every key types nothing and is of type KT_REST.
  TastaturLayout() = default;
  // Named by the node's "NAME" when it has one (so that the file's
  // "ACTIVE_LAYOUT" can choose it), else by its id.
  explicit TastaturLayout(const XMLNode* node);

  void setKey(unsigned char scanCode, const Key& key) { keys_[scanCode] = key; }

  int getKeyType(const unsigned char& scanCode) const { return keys_[scanCode].type; }
  // The character the key types: with a keyboard state, the Shift character
  // while a Shift key is down, else the AltGr character while right Alt is
  // down, else the normal one; without, the normal one. False, and `out`
  // unchanged, when that character is 0.
  bool getChar(const unsigned char& scanCode, wchar_t& out, KeyState* keys) const;
  // The lowest scan code that types `c` in any shift state.
  bool findScancode(const wchar_t& c, unsigned char& out) const;
  // The lowest scan code one of whose names is exactly `name`.
  bool findKeyByName(const std::wstring& name, unsigned char& out) const;
  // The key's display name (name slot 0).
  std::wstring getKeyName(const unsigned char& scanCode) const { return names_[scanCode][0]; }

 private:
  void readKey(const XMLNode& node);
  void readNamedButtonsAndAxes(const XMLNode& node);

  std::array<Key, 256> keys_{};
  std::array<std::array<std::wstring, kNameSlots>, 256> names_{};
  std::array<std::wstring, kMouseButtonCount> mouseButtonNames_{};
  std::array<std::wstring, kAchseCount> mouseAxisNames_{};
  std::array<std::wstring, kJoystickButtons> joystickButtonNames_{};
  std::array<std::wstring, kAchseCount> joystickAxisNames_{};
};

}  // namespace Zelvo
