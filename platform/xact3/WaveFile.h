#pragma once
// One wave of a RIFF WAVE file: its layout read from the file, its PCM
// samples left in the file's bytes and decoded one by one as they are
// mixed, so a wave costs no memory beyond its file and no time until it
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
  // Interleaved sample `index` (below frames() * channels), -1 ... 1.
  float sample(std::size_t index) const {
    if (bytesPerSample == 1) {
      return (static_cast<float>(data[index]) - 128.0f) / 128.0f;
    }
    const auto value = static_cast<std::int16_t>(data[2 * index] | data[2 * index + 1] << 8);
    return static_cast<float>(value) / 32768.0f;
  }
};

// Uncompressed PCM of 8 or 16 bits, mono or stereo, any rate up to 384 kHz.
// Nothing for anything else, or for a file cut short. The wave refers to
// `bytes`, which must outlive it.
std::optional<Wave> decodeWav(std::span<const std::uint8_t> bytes);

}  // namespace platform::xact3
