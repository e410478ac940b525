#pragma once
// The sound engine's mixer: the voices that play, mixed into the output in
// the backend's audio callback. Everything here is guarded by the mixer's
// lock, because the callback runs on the audio thread while the main thread
// starts, stops and changes voices.

#include <memory>
#include <mutex>
#include <vector>

#include <platform/xact3/Limiter.h>
#include <platform/xact3/Voice.h>
#include <platform/xact3/VoiceMixer.h>
#include <platform/xact3/XACT3Types.h>

namespace platform::xact3 {

// A voice that ended, for the notifications.
struct EndedVoice {
  IXACT3Cue* handle;
  IXACT3SoundBank* bank;
  XACTINDEX cueIndex;
};

class Mixer {
 public:
  // Mixes `frames` stereo float frames into `out` (overwriting it), kept
  // below full scale by the limiter.
  void render(float* out, int frames);

  void play(const std::shared_ptr<Voice>& voice);
  // Immediately, or through its release fade.
  void stop(Voice& voice, bool immediate);
  void stopAll();
  Voice::State state(const Voice& voice);
  void setMatrix(Voice& voice, int rows, const Matrix& matrix);
  void setCueGain(Voice& voice, float gain);
  void forgetHandle(Voice& voice);
  void setCategoryGains(std::vector<float> gains);
  // Runs `work` while nothing is mixed: for changes to what voices read.
  template <typename Work>
  void whileNotMixing(Work&& work) {
    std::lock_guard<std::mutex> lock(mutex_);
    work();
  }

  // Takes the voices that stopped out of the mix.
  std::vector<EndedVoice> reap();

 private:
  void mixVoice(Voice& voice, float* out, int frames);

  std::mutex mutex_;
  std::vector<std::shared_ptr<Voice>> voices_;  // playing or releasing (or stopped, until reaped)
  std::vector<float> categoryGains_;
  VoiceMixer voiceMixer_;
  Limiter limiter_;
};

}  // namespace platform::xact3
