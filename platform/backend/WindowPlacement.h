#pragma once
// Keeps a window on the desktop: a window whose frame would reach past the
// usable area is made smaller and moved in.

#include <platform/backend/Backend.h>

namespace platform::backend {

// The window manager's frame around a client area, in pixels per side.
struct FrameBorders {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// The client rectangle, as near to `client` as the usable area allows with
// the frame around it inside that area.
DisplayRect placeInside(const DisplayRect& client, const FrameBorders& frame,
                        const DisplayRect& usable);

}  // namespace platform::backend
