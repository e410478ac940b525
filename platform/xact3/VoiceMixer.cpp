#include "platform/xact3/VoiceMixer.h"

#include <algorithm>
#include <cstdint>

#include <platform/xact3/VoicePiece.h>

namespace platform::xact3 {

namespace {

// Frames of a wave that play at most (13.5 hours at 44.1 kHz), so that a
// position and a piece's steps beyond it fit in 64 bits.
constexpr std::size_t kVoiceMixerMaxFrames = std::size_t{1} << 31;

// Moves a voice at or beyond its wave's `end` back by whole waves while it
// has loops left; false when it has none (or the wave is empty).
bool wrapVoiceIntoWave(Voice& voice, std::uint64_t end) {
  while (voice.position >= end) {
    if (end == 0 || voice.loopsLeft == 0) {
      return false;
    }
    voice.position -= end;
    if (voice.loopsLeft > 0) {
      --voice.loopsLeft;
    }
  }
  return true;
}

// Output frames of a voice before its position reaches `end` (above it).
int framesOfVoiceBefore(const Voice& voice, std::uint64_t end) {
  const std::uint64_t frames = (end - voice.position + voice.step - 1) / voice.step;
  return static_cast<int>(std::min<std::uint64_t>(frames, kVoicePieceFrames));
}

}  // namespace

void VoiceMixer::mix(Voice& voice, float gain, const Matrix& matrix, float* out, int frames) {
  const std::size_t length = std::min(voice.wave->frames(), kVoiceMixerMaxFrames);
  const std::uint64_t end = std::uint64_t{length} << kFrameFractionBits;
  const int channels = voice.wave->channels;
  for (int done = 0; done < frames;) {
    if (!wrapVoiceIntoWave(voice, end)) {
      voice.state = Voice::State::Stopped;
      return;
    }
    const bool fading = voice.state == Voice::State::Releasing;
    int count = std::min(frames - done, framesOfVoiceBefore(voice, end));
    if (fading) {
      count = static_cast<int>(
          std::min<std::uint32_t>(static_cast<std::uint32_t>(count), voice.fadeLeft));
    }
    const VoicePiece piece{decodePiece(voice, length, count),
                           voice.position & (kOneFrame - 1),
                           voice.step,
                           channels,
                           gain,
                           fading,
                           voice.fadeLeft,
                           voice.releaseFrames,
                           matrix};
    mixVoicePiece(piece, out + 2 * done, count);
    voice.position += static_cast<std::uint64_t>(count) * voice.step;
    done += count;
    if (fading) {
      voice.fadeLeft -= static_cast<std::uint32_t>(count);
      if (voice.fadeLeft == 0) {
        voice.state = Voice::State::Stopped;
        return;
      }
    }
  }
}

const float* VoiceMixer::decodePiece(const Voice& voice, std::size_t length, int frames) {
  const Wave& wave = *voice.wave;
  const auto channels = static_cast<std::size_t>(wave.channels);
  const auto first = static_cast<std::size_t>(voice.position >> kFrameFractionBits);
  const auto last = static_cast<std::size_t>(
      (voice.position + static_cast<std::uint64_t>(frames - 1) * voice.step) >> kFrameFractionBits);
  // The last frame's neighbour: past the wave's end, the start of the next
  // loop or the last frame itself.
  const std::size_t next = last + 1 < length ? last + 1 : (voice.loopsLeft != 0 ? 0 : last);
  const std::size_t count = last - first + 1;
  decoded_.resize(std::max(decoded_.size(), (count + 1) * channels));
  wave.decode(first * channels, count * channels, decoded_.data());
  wave.decode(next * channels, channels, decoded_.data() + count * channels);
  return decoded_.data();
}

}  // namespace platform::xact3
