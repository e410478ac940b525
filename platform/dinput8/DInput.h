#pragma once
// DirectInput 8 over the platform backend: keyboard, mouse and game
// controllers, everything a caller needs.

#include <platform/dinput8/DInputInterfaces.h>

// Makes the DirectInput object. `version` must be DIRECTINPUT_VERSION and
// `iid` IID_IDirectInput8W; the module handle is not used. Game controllers
// are listed once, here.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out,
                           LPUNKNOWN outer);
