/*
 * Answers questions about the keyboard and mouse from the input state that the event translator
 * keeps. One table ties scan codes to virtual keys and is read in both directions:
 * GetAsyncKeyState goes from a virtual key to the scan codes that may be down, and
 * virtualKeyFromScanCode goes the other way. GetKeyboardLayout asks the backend for the language
 * instead, and charTypedBy looks up the character stored for a scan code.
 */
#include "platform/win32/Keyboard.h"

#include <array>
#include <cstdint>
#include <string>

#include <platform/backend/Backend.h>
#include <platform/backend/ScanCodes.h>
#include <platform/win32/EventTranslator.h>

namespace platform::win32 {
namespace {

// Several rows may share a virtual key: both Enter keys carry VK_RETURN, and the two Shift keys
// carry VK_SHIFT but differ in `sideKey`. A scan code should have one row, since the lookup by
// scan code stops at the first.
struct KeyPair {
  int scanCode;
  int virtualKey;  // what messages carry
  int sideKey;     // the left or right variant, 0 when the key has none
};

// clang-format off
constexpr KeyPair kKeys[] = {
    {DIK_ESCAPE, VK_ESCAPE, 0}, {DIK_1, '1', 0}, {DIK_2, '2', 0}, {DIK_3, '3', 0},
    {DIK_4, '4', 0}, {DIK_5, '5', 0}, {DIK_6, '6', 0}, {DIK_7, '7', 0}, {DIK_8, '8', 0},
    {DIK_9, '9', 0}, {DIK_0, '0', 0}, {DIK_MINUS, VK_OEM_MINUS, 0},
    {DIK_EQUALS, VK_OEM_PLUS, 0}, {DIK_BACK, VK_BACK, 0}, {DIK_TAB, VK_TAB, 0},
    {DIK_Q, 'Q', 0}, {DIK_W, 'W', 0}, {DIK_E, 'E', 0}, {DIK_R, 'R', 0}, {DIK_T, 'T', 0},
    {DIK_Y, 'Y', 0}, {DIK_U, 'U', 0}, {DIK_I, 'I', 0}, {DIK_O, 'O', 0}, {DIK_P, 'P', 0},
    {DIK_LBRACKET, VK_OEM_4, 0}, {DIK_RBRACKET, VK_OEM_6, 0}, {DIK_RETURN, VK_RETURN, 0},
    {DIK_LCONTROL, VK_CONTROL, VK_LCONTROL}, {DIK_A, 'A', 0}, {DIK_S, 'S', 0},
    {DIK_D, 'D', 0}, {DIK_F, 'F', 0}, {DIK_G, 'G', 0}, {DIK_H, 'H', 0}, {DIK_J, 'J', 0},
    {DIK_K, 'K', 0}, {DIK_L, 'L', 0}, {DIK_SEMICOLON, VK_OEM_1, 0},
    {DIK_APOSTROPHE, VK_OEM_7, 0}, {DIK_GRAVE, VK_OEM_3, 0},
    {DIK_LSHIFT, VK_SHIFT, VK_LSHIFT}, {DIK_BACKSLASH, VK_OEM_5, 0}, {DIK_Z, 'Z', 0},
    {DIK_X, 'X', 0}, {DIK_C, 'C', 0}, {DIK_V, 'V', 0}, {DIK_B, 'B', 0}, {DIK_N, 'N', 0},
    {DIK_M, 'M', 0}, {DIK_COMMA, VK_OEM_COMMA, 0}, {DIK_PERIOD, VK_OEM_PERIOD, 0},
    {DIK_SLASH, VK_OEM_2, 0}, {DIK_RSHIFT, VK_SHIFT, VK_RSHIFT},
    {DIK_MULTIPLY, VK_MULTIPLY, 0}, {DIK_LMENU, VK_MENU, VK_LMENU}, {DIK_SPACE, VK_SPACE, 0},
    {DIK_CAPITAL, VK_CAPITAL, 0}, {DIK_F1, VK_F1, 0}, {DIK_F2, VK_F2, 0}, {DIK_F3, VK_F3, 0},
    {DIK_F4, VK_F4, 0}, {DIK_F5, VK_F5, 0}, {DIK_F6, VK_F6, 0}, {DIK_F7, VK_F7, 0},
    {DIK_F8, VK_F8, 0}, {DIK_F9, VK_F9, 0}, {DIK_F10, VK_F10, 0},
    {DIK_NUMLOCK, VK_NUMLOCK, 0}, {DIK_SCROLL, VK_SCROLL, 0},
    {DIK_NUMPAD7, VK_NUMPAD7, 0}, {DIK_NUMPAD8, VK_NUMPAD8, 0}, {DIK_NUMPAD9, VK_NUMPAD9, 0},
    {DIK_SUBTRACT, VK_SUBTRACT, 0}, {DIK_NUMPAD4, VK_NUMPAD4, 0},
    {DIK_NUMPAD5, VK_NUMPAD5, 0}, {DIK_NUMPAD6, VK_NUMPAD6, 0}, {DIK_ADD, VK_ADD, 0},
    {DIK_NUMPAD1, VK_NUMPAD1, 0}, {DIK_NUMPAD2, VK_NUMPAD2, 0}, {DIK_NUMPAD3, VK_NUMPAD3, 0},
    {DIK_NUMPAD0, VK_NUMPAD0, 0}, {DIK_DECIMAL, VK_DECIMAL, 0},
    {DIK_OEM_102, VK_OEM_102, 0}, {DIK_F11, VK_F11, 0}, {DIK_F12, VK_F12, 0},
    {DIK_NUMPADENTER, VK_RETURN, 0}, {DIK_RCONTROL, VK_CONTROL, VK_RCONTROL},
    {DIK_DIVIDE, VK_DIVIDE, 0}, {DIK_SYSRQ, VK_SNAPSHOT, 0}, {DIK_RMENU, VK_MENU, VK_RMENU},
    {DIK_PAUSE, VK_PAUSE, 0}, {DIK_HOME, VK_HOME, 0}, {DIK_UP, VK_UP, 0},
    {DIK_PRIOR, VK_PRIOR, 0}, {DIK_LEFT, VK_LEFT, 0}, {DIK_RIGHT, VK_RIGHT, 0},
    {DIK_END, VK_END, 0}, {DIK_DOWN, VK_DOWN, 0}, {DIK_NEXT, VK_NEXT, 0},
    {DIK_INSERT, VK_INSERT, 0}, {DIK_DELETE, VK_DELETE, 0}, {DIK_LWIN, VK_LWIN, 0},
    {DIK_RWIN, VK_RWIN, 0}, {DIK_APPS, VK_APPS, 0},
};
// clang-format on

constexpr SHORT kHeld = static_cast<SHORT>(0x8000);

}  // namespace
}  // namespace platform::win32

SHORT GetAsyncKeyState(int virtualKey) {
  // Pending events are taken in first, so a loop that does nothing but poll a key still sees it go
  // down or up. Calling this can therefore change the shared input state.
  platform::win32::pumpBackendEvents();
  const platform::win32::InputState& input = platform::win32::inputState();
  // Mouse buttons are not in the key table; their state is kept as MK_ bits in `buttons`. A result
  // of 0 means that the request is for a key.
  const WPARAM button = virtualKey == VK_LBUTTON   ? MK_LBUTTON
                        : virtualKey == VK_RBUTTON ? MK_RBUTTON
                        : virtualKey == VK_MBUTTON ? MK_MBUTTON
                                                   : 0;
  if (button) {
    return (input.buttons & button) ? platform::win32::kHeld : 0;
  }
  for (const platform::win32::KeyPair& key : platform::win32::kKeys) {
    // VK_SHIFT matches both Shift rows, so either key answers it, while VK_LSHIFT matches the left
    // row alone through `sideKey`. The search goes on past a matching key that is up, because
    // another row may be held.
    const bool names = key.virtualKey == virtualKey || key.sideKey == virtualKey;
    if (names && input.keys[static_cast<std::size_t>(key.scanCode)]) {
      return platform::win32::kHeld;
    }
  }
  // The answer is either the high bit, which makes the SHORT negative, or 0. The low bit, which
  // Windows uses for a press since the last call, is not reported.
  return 0;
}

HKL GetKeyboardLayout(DWORD /*threadId*/) {
  const std::string language = platform::backend::current().keyboardLanguage();
  // Any language other than these two, including an empty answer, is taken as English.
  const WORD primary = language == "de"   ? LANG_GERMAN
                       : language == "fr" ? LANG_FRENCH
                                          : LANG_ENGLISH;
  const auto id = static_cast<std::uintptr_t>(MAKELANGID(primary, SUBLANG_DEFAULT));
  // The language id fills both halves of the handle, as in a Windows layout handle whose low word
  // is the language. German gives 0x0407 and so 0x04070407.
  return reinterpret_cast<HKL>(id | (id << 16));
}

namespace platform::win32 {

wchar_t charTypedBy(int scanCode) {
  // Rejects codes outside 1 to 0xFF before they become an array index; a negative one would turn
  // into a huge index in the cast.
  if (scanCode <= 0 || scanCode > 0xFF) {
    return 0;
  }
  // Reads the state as it stands, without pumping events as GetAsyncKeyState does.
  return inputState().typed[static_cast<std::size_t>(scanCode)];
}

int virtualKeyFromScanCode(int scanCode) {
  for (const KeyPair& key : kKeys) {
    if (key.scanCode == scanCode) {
      // Gives the general key, as messages carry it: the left and right Control keys both give
      // VK_CONTROL. A scan code without a row gives 0.
      return key.virtualKey;
    }
  }
  return 0;
}

}  // namespace platform::win32
