#pragma once
// One voice mixed into a block of output. The block is cut into pieces
// where the voice reaches its wave's end (to loop or stop there) and where
// its release fade ends; each piece's source frames are decoded once into
// floats, then mixed by vector code (VoicePiece.h). A frame comes out
// exactly as the one-frame-at-a-time mix gives it.

#include <cstddef>
#include <vector>

#include <platform/xact3/Voice.h>

namespace platform::xact3 {

class VoiceMixer {
 public:
  // Adds `frames` stereo frames of `voice` at `gain` through `matrix` (rows
  // for the wave's channels) to `out` and moves the voice on; a voice that
  // ends is left Stopped.
  void mix(Voice& voice, float gain, const Matrix& matrix, float* out, int frames);

 private:
  // The wave's frames that the next `frames` output frames of `voice` read,
  // from the one it stands in, as floats; `length` is the wave's frames.
  const float* decodePiece(const Voice& voice, std::size_t length, int frames);

  std::vector<float> decoded_;
};

}  // namespace platform::xact3
