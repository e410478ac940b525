#pragma once
// The input interface: owns the input state block and, once its devices are
// started, fills it every poll. So far no device is started.
//
// Built by the engine's constructor; it listens to the engine's window
// messages and keeps the console's open state, during which its key
// signals (all but keyTypedAlways) stay silent.

#include <core/sigslot.h>
#include <input/InputState.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class DInputInitParams;

class DirectInputInterface : public sigslot::has_slots<> {
 public:
  // The one interface, built on the first call.
  static DirectInputInterface* getInstance();

  DirectInputInterface(const DirectInputInterface&) = delete;
  DirectInputInterface& operator=(const DirectInputInterface&) = delete;

  // Starts keyboard, mouse and controllers with the given settings; true
  // when they all started.
  bool init(DInputInitParams* params);

  InputState& getInputState() { return state_; }

 private:
  DirectInputInterface();

  void onWindowMessage(HWND& hwnd, UINT& message, WPARAM& wParam, LPARAM& lParam);
  void onConsoleShown(const bool& open) { consoleOpen_ = open; }

  InputState state_;
  bool consoleOpen_ = false;
};

}  // namespace Zelvo
