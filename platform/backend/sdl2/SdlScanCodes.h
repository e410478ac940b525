#pragma once
// SDL scancodes (USB HID usage numbers, the physical key position) to
// DirectInput scan codes (DIK_*, ScanCodes.h). A key keeps its code whatever
// the keyboard layout prints on it: the key right of T is DIK_Y on a US and on
// a German keyboard alike.

namespace platform::backend {

// The DIK code of an SDL scancode, 0 for keys DirectInput has no code for.
int scanCodeFromSdl(int sdlScancode);

}  // namespace platform::backend
