#pragma once
// SIGTERM and SIGINT end the program the way closing its window does: the
// main loop ends, the game is destroyed, the configuration and the profiles
// are written and the exit code is the loop's. A second signal, while that
// shut-down is still under way, ends the program at once.
//
// The handler only notes the signal; the main thread turns it into a close
// request for the main window, in every update step and wherever the game
// pumps window messages itself (splash and loading).

#include <core/sigslot.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {
class ZelvoEngine;
}

namespace TimeManagement {

class ShutdownSignals : public sigslot::has_slots<> {
 public:
  // Installs the handlers and checks for a signal in every update step.
  explicit ShutdownSignals(Zelvo::ZelvoEngine& engine);
  // Puts the previous handlers back.
  ~ShutdownSignals() override;
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;

  // Whether a signal came that was not yet turned into a close request.
  static bool pending();
  // Asks `window` to close, once per signal; main thread only.
  static void closeWindowIfSignalled(HWND window);

 private:
  void onUpdate();

  Zelvo::ZelvoEngine& engine_;
};

}  // namespace TimeManagement
