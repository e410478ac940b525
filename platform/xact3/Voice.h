#pragma once
// One play of a cue as the mixer sees it, and the mix's format.

#include <array>
#include <cstdint>
#include <memory>

#include <platform/xact3/WaveFile.h>
#include <platform/xact3/XACT3Types.h>

namespace platform::xact3 {

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;

// Positions in a wave and steps between output frames are counted in source
// frames with 32 bits of fraction: exact for the steps of 11.025, 22.05,
// 44.1 and 88.2 kHz waves, and as fast to step as whole numbers.
constexpr int kFrameFractionBits = 32;
constexpr std::uint64_t kOneFrame = std::uint64_t{1} << kFrameFractionBits;

// Source frames per output frame for a wave of `sampleRate` (above 0).
constexpr std::uint64_t mixStep(int sampleRate) {
  return ((static_cast<std::uint64_t>(sampleRate) << kFrameFractionBits) + kMixRate / 2) / kMixRate;
}

// Gains from (up to) two source channels to left and right.
using Matrix = std::array<std::array<float, kMixChannels>, 2>;

// One play of a cue. The cue's handle and the mixer both hold it, so a
// voice plays on after its handle is gone.
struct Voice {
  enum class State { Prepared, Playing, Releasing, Stopped };

  // Set when it starts playing.
  std::shared_ptr<const Wave> wave;
  std::uint64_t step = kOneFrame;  // source frames per output frame
  float volume = 1;                // the cue's authored gain
  int category = -1;               // index into the category gains, -1: none
  int loopsLeft = 0;               // -1: forever
  std::uint32_t releaseFrames = 0;

  // Who hears of its end: cleared when the handle goes.
  IXACT3Cue* handle = nullptr;
  IXACT3SoundBank* bank = nullptr;
  XACTINDEX cueIndex = XACTINDEX_INVALID;

  State state = State::Prepared;
  std::uint64_t position = 0;  // in source frames
  std::uint32_t fadeLeft = 0;  // frames of the release fade still to play
  float cueGain = 1;           // the cue's volume variable
  bool hasMatrix = false;
  int matrixRows = 0;  // source channels of the matrix
  Matrix matrix{};
};

}  // namespace platform::xact3
