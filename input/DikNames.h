#pragma once
// The names of the DirectInput scan codes ("DIK_ESCAPE", "DIK_BACKSPACE" ...)
// as keyboard layout files write them.

#include <string>

namespace Zelvo {

// The scan code of `name` (exact, case included); false for any other text.
bool scanCodeFromName(const std::wstring& name, unsigned char& out);

}  // namespace Zelvo
