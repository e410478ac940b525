#pragma once
// SDL scancodes (USB HID usage numbers, the physical key position) to
// DirectInput scan codes (DIK_*, ScanCodes.h). A key keeps its code whatever
// the keyboard layout prints on it: the key right of T is DIK_Y on a US and on
// a German keyboard alike.

#include <string>

namespace platform::backend {

// The DIK code of an SDL scancode, 0 for keys DirectInput has no code for.
int scanCodeFromSdl(int sdlScancode);

// The DIK code of a key event: by the key's place; a key whose place SDL
// cannot tell (from a keyboard map it does not recognise it places keys by
// what they type, and the umlaut keys then have no place) by the character
// its SDL keycode names, on the system's layout `language`
// (KeyboardLayouts.h). 0 for neither.
int scanCodeOfSdlKey(int sdlScancode, int sdlKeycode, const std::string& language);

}  // namespace platform::backend
