#pragma once
// One wave of a RIFF WAVE file: its layout read from the file, its PCM
// samples left in the file's bytes and decoded a block at a time as they
// are mixed, so a wave costs no memory beyond its file and no time until it
// plays.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::xact3 {

struct Wave {
  int sampleRate = 0;
  int channels = 0;                    // 1 or 2
  int bytesPerSample = 0;              // 1 (unsigned) or 2 (signed)
  std::span<const std::uint8_t> data;  // the samples, interleaved, whole frames only

  std::size_t frames() const;
  // Interleaved samples `first` ... `first + count` (below frames() *
  // channels) into `to`, -1 ... 1.
  void decode(std::size_t first, std::size_t count, float* to) const;
};

// Uncompressed PCM of 8 or 16 bits, mono or stereo, any rate up to 384 kHz.
// Nothing for anything else, or for a file cut short. The wave refers to
// `bytes`, which must outlive it.
std::optional<Wave> decodeWav(std::span<const std::uint8_t> bytes);

}  // namespace platform::xact3
