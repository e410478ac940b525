#pragma once
// The system pointer's display counter: each ShowCursor(FALSE) lowers it,
// each ShowCursor(TRUE) raises it, and the pointer is visible while it is 0
// or more. Callers loop until the counter crosses 0, so it always moves.

#include <platform/win32/WinTypes.h>

int ShowCursor(BOOL show);  // the new count
