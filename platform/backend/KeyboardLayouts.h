#pragma once
// The system keyboard layouts the platform knows by their language ("en" the
// US layout, "de" the German one): which key (DIK code, ScanCodes.h) types a
// character without Shift. A key whose place the window system cannot tell
// is found by the character it types.

#include <string>

namespace platform::backend {

// The key that types `c` without Shift on the layout of `language`, else on
// another layout the platform knows; 0 when none has such a key. Letters are
// asked for in lower case.
int keyTypingChar(char32_t c, const std::string& language);

}  // namespace platform::backend
