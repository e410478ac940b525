#pragma once
// A piece of a voice's output: frames that read the wave's frames without
// passing its end and keep one rule of gain, so that they are mixed by one
// loop without branches.

#include <cstdint>

#include <platform/xact3/Voice.h>

namespace platform::xact3 {

// Output frames in a piece at most.
constexpr int kVoicePieceFrames = 512;

struct VoicePiece {
  const float* source;     // the wave's frames it reads, decoded, interleaved
  std::uint64_t position;  // in `source`
  std::uint64_t step;
  int channels;  // 1 or 2
  float gain;
  // While fading, the gain is scaled by fadeLeft / releaseFrames, with one
  // frame less left each frame.
  bool fading;
  std::uint32_t fadeLeft;
  std::uint32_t releaseFrames;
  Matrix matrix;  // rows for the channels
};

// Adds `frames` (up to kVoicePieceFrames) stereo frames of `piece` to `out`:
// each the wave's channels interpolated between the frame at its position
// and the next, times the gain, through the matrix. Every sample rounds as
// in that plain order, one frame at a time.
void mixVoicePiece(const VoicePiece& piece, float* out, int frames);

}  // namespace platform::xact3
