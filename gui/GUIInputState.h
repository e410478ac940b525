#pragma once
// What a window knows about the mouse and the focus: whether it has them,
// for how long, how far its mark layer has faded in, and how long ago its
// last button press or release was (the click test reads that).

namespace Zelvo {

struct GUIInputState {
  bool focused = false;
  double timeFocused = 0.0;    // grows while focused; 0 at every focus change
  double timeUnfocused = 0.0;  // grows while not focused
  bool mouseOver = false;
  double timeMouseOver = 0.0;  // grows while the mouse is over; 0 at every change
  double timeMouseOut = 0.0;
  double markBlend = 0.0;  // 0..1: how much of the mark layer shows
  // Set by every press and release and never cleared: a release ends no
  // press, it starts the next click window afresh.
  bool pressed = false;
  double timePressed = 0.0;  // update time since the last press or release
  double timeUnpressed = 0.0;
};

}  // namespace Zelvo
