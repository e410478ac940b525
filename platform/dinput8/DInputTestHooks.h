#pragma once
// Hooks that drive DirectInput into situations real hardware produces
// rarely. Game controllers themselves are injected through the null
// backend (NullBackend::setControllers), before DirectInput8Create.

#include <platform/dinput8/DInput.h>

namespace platform::dinput8 {

// The next SetProperty(DIPROP_BUFFERSIZE) of any device fails with `result`.
void failNextBufferSize(HRESULT result = DIERR_UNSUPPORTED);

// Clears the hooks above.
void resetTestHooks();

}  // namespace platform::dinput8
