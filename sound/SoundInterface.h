#pragma once
// The sound interface: starts the sound engine and does its work once per
// update step. So far no sound engine is started.
//
// Built by the engine's constructor; it follows the main window's
// activation.

#include <core/sigslot.h>

namespace Zelvo {

class SoundInitParams;

class SoundInterface : public sigslot::has_slots<> {
 public:
  // The one interface, built on the first call.
  static SoundInterface* getInstance();

  SoundInterface(const SoundInterface&) = delete;
  SoundInterface& operator=(const SoundInterface&) = delete;

  // Starts the sound engine with the given settings; true on success.
  bool init(SoundInitParams* params);
  // The sound engine's work for one update step.
  void update() {}

 private:
  SoundInterface();
  void onActivation(const bool& /*active*/) {}
};

}  // namespace Zelvo
