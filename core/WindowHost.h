#pragma once
// What the main window needs of the program that runs it: the two signals
// its window procedure emits and whether the main loop runs.
//
// The engine root is the host: it derives from WindowHost (so `windowMessage`
// and `activation` are its own public signals, connected to directly by the
// device, input and sound services), answers isRunning() from its loop state,
// and hands itself to its `window` member (Window's constructor or
// Window::setHost). Tests drive a Window with a host of their own.

#include <core/sigslot.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // True while the main loop runs; only then does the window procedure hand
  // messages to `windowMessage`.
  virtual bool isRunning() const = 0;

  // Every message the window procedure receives while the loop runs. The
  // receivers may change the four values; the procedure goes on with what
  // they left.
  sigslot::signal4<HWND&, UINT&, WPARAM&, LPARAM&> windowMessage;
  // The window became active (true) or inactive (false), also while the
  // loop does not run.
  sigslot::signal1<const bool&> activation;
};

}  // namespace Zelvo
