#pragma once
// The sound engine's mixer: the voices that play, mixed into the output in
// the backend's audio callback. Everything here is guarded by the mixer's
// lock, because the callback runs on the audio thread while the main thread
// starts, stops and changes voices.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <platform/xact3/WaveFile.h>
#include <platform/xact3/XACT3Types.h>

namespace platform::xact3 {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// Source frames per output frame for a wave of `sampleRate`.
inline double mixStep(int sampleRate) {
  return static_cast<double>(sampleRate) / kMixRate;
}

// Gains from (up to) two source channels to left and right.
using Matrix = std::array<std::array<float, kMixChannels>, 2>;

// One play of a cue. The cue's handle and the mixer both hold it, so a
// voice plays on after its handle is gone.
struct Voice {
  enum class State { Prepared, Playing, Releasing, Stopped };

  // Set when it starts playing.
  std::shared_ptr<const Wave> wave;
  double step = 1;    // source frames per output frame
  float volume = 1;   // the cue's authored gain
  int category = -1;  // index into the category gains, -1: none
  int loopsLeft = 0;  // -1: forever
  std::uint32_t releaseFrames = 0;

  // Who hears of its end: cleared when the handle goes.
  IXACT3Cue* handle = nullptr;
  IXACT3SoundBank* bank = nullptr;
  XACTINDEX cueIndex = XACTINDEX_INVALID;

  State state = State::Prepared;
  double position = 0;         // in source frames
  std::uint32_t fadeLeft = 0;  // frames of the release fade still to play
  float cueGain = 1;           // the cue's volume variable
  bool hasMatrix = false;
  int matrixRows = 0;  // source channels of the matrix
  Matrix matrix{};
};

// A voice that ended, for the notifications.
struct EndedVoice {
  IXACT3Cue* handle;
  IXACT3SoundBank* bank;
  XACTINDEX cueIndex;
};

class Mixer {
 public:
  // Mixes `frames` stereo float frames into `out` (overwriting it).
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
};

}  // namespace platform::xact3
