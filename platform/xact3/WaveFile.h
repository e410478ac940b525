#pragma once
// PCM samples of one wave, decoded from a RIFF WAVE file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::xact3 {

struct Wave {
  int sampleRate = 0;
  int channels = 0;            // 1 or 2
  std::vector<float> samples;  // interleaved, -1 ... 1

  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

// Uncompressed PCM of 8 or 16 bits, mono or stereo, any rate up to 384 kHz.
// Nothing for anything else, or for a file cut short.
std::optional<Wave> decodeWav(std::span<const std::uint8_t> bytes);

}  // namespace platform::xact3
