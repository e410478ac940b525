#pragma once
// What the test hooks armed, as the devices consume it (internal to dinput8).

#include <platform/win32/WinTypes.h>

namespace platform::dinput8 {

// The failure armed by failNextBufferSize, once; S_OK when none is armed.
HRESULT takeBufferSizeRefusal();

}  // namespace platform::dinput8
