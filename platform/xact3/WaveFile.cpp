/*
 * Finds the format and the sample bytes of a RIFF WAVE file and turns samples into floats on
 * demand. decodeWav walks the chunks, lets readFormat check the layout and gives both results to
 * waveOf, which builds a Wave that only points into the file. Wave::decode reads through that
 * pointer later. The byte helpers check no bounds, so their callers check sizes first.
 */
#include "platform/xact3/WaveFile.h"

#include <bit>
#include <cstring>

namespace platform::xact3 {

std::size_t Wave::frames() const {
  const std::size_t frameBytes = static_cast<std::size_t>(bytesPerSample) * channels;
  // A default-made Wave has no channels and would divide by zero here.
  return frameBytes > 0 ? data.size() / frameBytes : 0;
}

void Wave::decode(std::size_t first, std::size_t count, float* to) const {
  const std::uint8_t* bytes = data.data();
  if (bytesPerSample == 1) {
    for (std::size_t i = 0; i < count; ++i) {
      // Unsigned samples centre on 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
      to[i] = (static_cast<float>(bytes[first + i]) - 128.0f) / 128.0f;
    }
    return;
  }
  // The file's little-endian samples are the processor's own: copied whole,
  // they convert four or eight to a register.
  static_assert(std::endian::native == std::endian::little);
  for (std::size_t i = 0; i < count; ++i) {
    std::int16_t value = 0;
    // Copied rather than read through a pointer, since the samples may start at an odd address.
    std::memcpy(&value, bytes + 2 * (first + i), sizeof value);
    to[i] = static_cast<float>(value) / 32768.0f;
  }
}

namespace {

constexpr int kMaxSampleRate = 384000;

std::uint32_t le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // The lowest byte comes first: 0x44, 0xAC gives 0xAC44, which is 44100.
    value |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  }
  return value;
}

bool tagIs(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
  return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

struct Format {
  int channels = 0;
  int sampleRate = 0;
  int bits = 0;
};

std::optional<Format> readFormat(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < 16 || le(chunk, 0, 2) != 1) {  // 1: integer PCM
    return std::nullopt;
  }
  Format format;
  format.channels = static_cast<int>(le(chunk, 2, 2));
  const std::uint32_t rate = le(chunk, 4, 4);
  const std::uint32_t blockAlign = le(chunk, 12, 2);
  format.bits = static_cast<int>(le(chunk, 14, 2));
  const bool knownShape =
      (format.channels == 1 || format.channels == 2) && (format.bits == 8 || format.bits == 16) &&
      rate > 0 && rate <= kMaxSampleRate &&
      blockAlign == static_cast<std::uint32_t>(format.channels * format.bits / 8);
  if (!knownShape) {
    return std::nullopt;
  }
  format.sampleRate = static_cast<int>(rate);
  return format;
}

// The samples of `data` that fill whole frames.
Wave waveOf(const Format& format, std::span<const std::uint8_t> data) {
  Wave wave;
  wave.sampleRate = format.sampleRate;
  wave.channels = format.channels;
  wave.bytesPerSample = format.bits / 8;
  const std::size_t frameBytes = static_cast<std::size_t>(wave.bytesPerSample) * wave.channels;
  // Ten bytes of 16-bit stereo, at four bytes a frame, keep eight. readFormat has ruled out a
  // frame of zero bytes.
  wave.data = data.first(data.size() / frameBytes * frameBytes);
  return wave;
}

}  // namespace

std::optional<Wave> decodeWav(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
    return std::nullopt;
  }
  std::optional<Format> format;
  std::optional<std::span<const std::uint8_t>> data;
  std::size_t at = 12;
  // `at` never passes the end, so this unsigned subtraction cannot wrap.
  while (bytes.size() - at >= 8) {
    const std::size_t size = le(bytes, at + 4, 4);
    // Compared with what is left, because adding `size` to `at` could overflow where size_t has 32
    // bits.
    if (size > bytes.size() - at - 8) {
      return std::nullopt;  // cut short
    }
    const auto chunk = bytes.subspan(at + 8, size);
    if (tagIs(bytes, at, "fmt ")) {
      format = readFormat(chunk);
      if (!format) {
        return std::nullopt;
      }
    } else if (tagIs(bytes, at, "data")) {
      data = chunk;
    }
    at += 8 + size;
    // The pad byte may be absent after the file's last chunk.
    at += (size & 1) && at < bytes.size() ? 1 : 0;  // chunks are padded to even sizes
  }
  if (!format || !data) {
    return std::nullopt;
  }
  return waveOf(*format, *data);
}

}  // namespace platform::xact3
