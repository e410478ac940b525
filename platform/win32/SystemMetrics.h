#pragma once
// Sizes of the desktop and of window parts.
//
// The screen is the backend's desktop mode. The "full-screen" size is the
// client area of a maximised captioned window: the usable area (the desktop
// without task bars) minus one caption in height. Frame and caption sizes are
// this layer's own constants; AdjustWindowRect uses the same ones.

#include <platform/win32/WinTypes.h>

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_SWAPBUTTON = 23;  // always 0: no swapped-buttons setting here
constexpr int SM_CXFRAME = 32;     // the sizing frame
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXDOUBLECLK = 36;  // how far the pointer may move between the clicks
constexpr int SM_CYDOUBLECLK = 37;

// 0 for an index this layer does not know.
int GetSystemMetrics(int index);
