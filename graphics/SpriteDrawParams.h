#pragma once
// How a texture fills the rectangle it is drawn into, told separately for
// the horizontal and the vertical direction by one word of these flags
// each. The names, with or without "SDP_", are also the words node files
// use for them (BaseSprite::getDrawParamFromString).

#include <platform/win32/WinTypes.h>

namespace Zelvo {

// Scaled to the target's size.
constexpr DWORD SDP_SCALE = 1;
// Repeated at its own size; the last tile is cut.
constexpr DWORD SDP_REPEAT = 2;
// Scaled alike in both directions until it fits, keeping its aspect; the
// direction with room to spare is the free one.
constexpr DWORD SDP_STRETCH = 4;
// With SDP_STRETCH: at the front of the free direction.
constexpr DWORD SDP_ALIGN_FRONT = 8;
// With SDP_STRETCH or SDP_CLAMP: at the back of the free direction.
constexpr DWORD SDP_ALIGN_BACK = 16;
// At its own size, centred or at the back.
constexpr DWORD SDP_CLAMP = 32;
// Scaled to fill this direction and repeated, scaled alike, along the
// other one, whose word says SDP_REPEAT.
constexpr DWORD SDP_STRETCH_NUMBER = 64;

}  // namespace Zelvo
