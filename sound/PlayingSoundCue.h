#pragma once
// A cue played by a sound bank, through which its caller stops it and
// learns that it stopped. The stopped signal fires once: on the caller's
// stop, or, for a 3D cue only, when the engine reports the cue's end. A 2D
// cue that ends by itself says nothing.
//
// Releasing the last reference lets go of the engine's cue without
// stopping its sound, which plays to its end.

#include <atomic>
#include <memory>

#include <core/NamedObject.h>
#include <platform/xact3/XACT3.h>
#include <sound/SoundEngineLink.h>

namespace Zelvo {

class Soundbank;

class PlayingSoundCue : public NamedObject {
 public:
  // Named "PlayingSoundCue_" + its id; stopped until it starts.
  explicit PlayingSoundCue(Soundbank& bank);
  ~PlayingSoundCue() override;
  PlayingSoundCue(const PlayingSoundCue&) = delete;
  PlayingSoundCue& operator=(const PlayingSoundCue&) = delete;

  // Plays the prepared cue; false (and nothing changed) without one.
  bool start();
  // Stops it through its release phase and emits `stopped`, once; a cue
  // that is not playing is left alone.
  void stop();
  bool isStopped() const { return stopped_; }

  IXACT3Cue* getXACT3Cue() const { return m_cue; }
  // The cue's last 3D calculation (distance, angle, gains).
  const X3DAUDIO_DSP_SETTINGS& getDSPSettings() const { return m_dsp_settings; }
  Soundbank& getSoundbank() const { return *bank_; }

  sigslot::signal1<PlayingSoundCue&> stopped;

 protected:
  bool engineAlive() const { return engine_->engine != nullptr; }

 private:
  friend class Soundbank;

  IXACT3Cue* m_cue = nullptr;
  // The interface's template; its buffers are the interface's, shared.
  X3DAUDIO_DSP_SETTINGS m_dsp_settings;
  Soundbank* bank_;
  std::shared_ptr<SoundEngineLink> engine_;
  // Set under the bank's lock, where the engine's report may race the
  // caller's stop.
  std::atomic<bool> stopped_{true};
};

// A cue placed in space relative to the interface's listener.
class Playing3DSoundCue : public PlayingSoundCue {
 public:
  explicit Playing3DSoundCue(Soundbank& bank);

  const X3DAUDIO_EMITTER& getEmitter() const { return m_emitter; }
  // Moves the cue; the bank places it there at its next update.
  void setPosition(const X3DAUDIO_VECTOR& position);

 private:
  friend class Soundbank;

  X3DAUDIO_EMITTER m_emitter;
};

}  // namespace Zelvo
