// The mixer against the mix written out one frame at a time, for a table of
// wave formats, rates, loops, fades and matrices, rendered in blocks of
// uneven sizes: every output sample must be the same float.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <platform/xact3/Mixer.h>

namespace {

using platform::xact3::Matrix;
using platform::xact3::Mixer;
using platform::xact3::Voice;
using platform::xact3::Wave;

// One voice to mix. The loop count is of repeats, so 2 plays the wave three times. A releaseFrames
// of 0 makes a stop take effect at once.
struct MixCase {
  const char* what;
  int bits;
  int channels;
  int rate;
  int frames;  // of the wave
  int loops;   // -1: forever
  std::uint32_t releaseFrames;
  int stopAt;  // output frame at which the cue is stopped, -1: never
  bool matrix;
};

const MixCase kMixCases[] = {
    {"16-bit mono at the mix rate, once", 16, 1, 44100, 1000, 0, 0, -1, false},
    {"16-bit stereo at the mix rate, looped twice", 16, 2, 44100, 300, 2, 0, -1, true},
    {"8-bit mono at half the rate, forever, faded", 8, 1, 22050, 77, -1, 500, 900, false},
    {"8-bit stereo at 48 kHz, looped, fading past the wave's end", 8, 2, 48000, 123, 3, 3000, 200,
     true},
    {"16-bit mono at 48 kHz, forever", 16, 1, 48000, 1001, -1, 0, -1, true},
    {"16-bit stereo at 11.025 kHz, once, stopped without fade", 16, 2, 11025, 50, 0, 0, 100, false},
    {"one frame at 96 kHz, forever, faded", 16, 1, 96000, 1, -1, 200, 1500, false},
    {"three frames at 384 kHz, looped five times", 16, 2, 384000, 3, 5, 0, -1, true},
    {"an empty wave", 16, 1, 44100, 0, -1, 0, -1, false},
    {"a fade of one frame", 8, 1, 44100, 500, -1, 1, 10, true},
    {"8 kHz, fading longer than the wave lasts", 16, 1, 8000, 40, 0, 5000, 100, false},
};

// The three gains multiply to 0.3375, and the columns of the matrices below add up to at most 1.
// The mix therefore stays within 0.3375, far below where the limiter acts, and can be compared
// float for float.
constexpr float kVolume = 0.75f;
constexpr float kCueGain = 0.5f;
constexpr float kCategoryGain = 0.9f;
constexpr int kMixTestFrames = 4000;
// Block sizes rendered in turn: the audio callback's and odd ones.
constexpr int kBlockSizes[] = {441, 1, 37, 300, 1024, 2, 255, 257};

// A wave of `c`'s format with samples from the C runtime's generator.
std::vector<std::uint8_t> noiseBytes(const MixCase& c) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(c.frames) * c.channels * c.bits / 8);
  // A fixed seed gives the same noise on every run; the 32-bit product is meant to wrap.
  std::uint32_t state = 7;
  for (auto& byte : bytes) {
    state = state * 214013 + 2531011;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

// Rows are source channels, columns the left and right outputs. Without a matrix of its own, a
// mono wave goes to both sides at full level and a stereo wave straight through. The second row is
// unused for mono.
Matrix matrixOf(const MixCase& c) {
  if (c.matrix) {
    return c.channels == 1 ? Matrix{{{0.25f, 0.625f}, {0, 0}}}
                           : Matrix{{{0.5f, 0.125f}, {0.375f, 0.875f}}};
  }
  return c.channels == 1 ? Matrix{{{1, 1}, {0, 0}}} : Matrix{{{1, 0}, {0, 1}}};
}

// The mix of one voice one frame at a time, as plainly as it can be said.
struct ReferenceVoice {
  const MixCase& c;
  const std::vector<std::uint8_t>& bytes;
  // Source frames per output frame, times 2^32: a step of 2^31 moves on by half a frame.
  std::uint64_t step;
  double position = 0;  // in source frames
  int loopsLeft = c.loops;
  bool releasing = false;
  bool stopped = false;
  std::uint32_t fadeLeft = 0;

  // 8-bit samples are unsigned around 128, so byte 0 is -1 and 255 is 0.9921875. 16-bit ones are
  // little-endian and signed: the bytes 00 80 make 0x8000, which the cast turns into -32768, or
  // -1.
  float sample(std::size_t frame, int channel) const {
    const std::size_t index = frame * c.channels + channel;
    if (c.bits == 8) {
      return (static_cast<float>(bytes[index]) - 128.0f) / 128.0f;
    }
    const auto value = static_cast<std::int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
    return static_cast<float>(value) / 32768.0f;
  }

  // A second stop during the fade changes nothing, so the fade does not start over.
  void stop() {
    if (stopped || releasing) {
      return;
    }
    releasing = c.releaseFrames > 0;
    stopped = !releasing;
    fadeLeft = c.releaseFrames;
  }

  void mix(float* out, int frames) {
    const auto length = static_cast<std::size_t>(c.frames);
    const float gain = kVolume * kCueGain * kCategoryGain;
    const Matrix m = matrixOf(c);
    // Steps in 32.32 fixed point are exact in a double as long as the
    // position stays below 2^21 frames.
    const double frameStep = static_cast<double>(step) / 4294967296.0;
    for (int i = 0; i < frames && !stopped; ++i) {
      // A loop, because one step can pass the end several times. Three frames at 384 kHz step by
      // about 8.71: the position 8.71 wraps twice to 2.71, and loopsLeft falls from 5 to 3.
      while (position >= static_cast<double>(length)) {
        // The test for an empty wave keeps an endless loop from subtracting 0 for ever.
        if (length == 0 || loopsLeft == 0) {
          stopped = true;
          return;
        }
        position -= static_cast<double>(length);
        loopsLeft -= loopsLeft > 0 ? 1 : 0;
      }
      const auto at = static_cast<std::size_t>(position);
      const auto frac = static_cast<float>(position - static_cast<double>(at));
      // The neighbour to interpolate towards. At the last frame it is the first one if another
      // pass follows, otherwise the last frame itself, so the final pass holds its end value.
      const std::size_t next = at + 1 < length ? at + 1 : (loopsLeft != 0 ? 0 : at);
      // The fade starts at full gain and ends at 1 / releaseFrames; a fade of one frame is thus
      // one more frame at full gain.
      const float g =
          releasing ? gain * static_cast<float>(fadeLeft) / static_cast<float>(c.releaseFrames)
                    : gain;
      for (int ch = 0; ch < c.channels; ++ch) {
        const float a = sample(at, ch);
        const float b = sample(next, ch);
        const float s = (a + (b - a) * frac) * g;
        out[2 * i] += s * m[ch][0];
        out[2 * i + 1] += s * m[ch][1];
      }
      position += frameStep;
      if (releasing && --fadeLeft == 0) {
        stopped = true;
      }
    }
  }
};

TEST(Mixer, MixesEveryVoiceAsTheFrameByFrameReferenceDoes) {
  for (const MixCase& c : kMixCases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> bytes = noiseBytes(c);
    auto wave = std::make_shared<Wave>();
    wave->sampleRate = c.rate;
    wave->channels = c.channels;
    wave->bytesPerSample = c.bits / 8;
    wave->data = bytes;
    Mixer mixer;
    mixer.setCategoryGains({kCategoryGain});
    auto voice = std::make_shared<Voice>();
    voice->wave = wave;
    voice->step = platform::xact3::mixStep(c.rate);
    voice->volume = kVolume;
    voice->category = 0;
    voice->loopsLeft = c.loops;
    voice->releaseFrames = c.releaseFrames;
    voice->cueGain = kCueGain;
    if (c.matrix) {
      mixer.setMatrix(*voice, c.channels, matrixOf(c));
    }
    mixer.play(voice);
    // Takes the voice's own step, so the comparison is about the mixing and not about how mixStep
    // rounds.
    ReferenceVoice reference{c, bytes, voice->step};

    std::vector<float> mixed(2 * kMixTestFrames);
    std::vector<float> expected(2 * kMixTestFrames);
    int done = 0;
    for (int block = 0; done < kMixTestFrames; ++block) {
      int frames = std::min(kBlockSizes[block % std::size(kBlockSizes)], kMixTestFrames - done);
      // Cuts the block short so that the stop falls exactly on stopAt. For 100, the first block of
      // 441 becomes 100 frames, then both sides are stopped before the next block. With -1 neither
      // branch is taken.
      if (done < c.stopAt) {
        frames = std::min(frames, c.stopAt - done);
      } else if (done == c.stopAt) {
        mixer.stop(*voice, false);
        reference.stop();
      }
      mixer.render(mixed.data() + 2 * done, frames);
      reference.mix(expected.data() + 2 * done, frames);
      done += frames;
    }
    for (float& sample : expected) {
      sample = std::clamp(sample, -1.0f, 1.0f);
    }
    for (std::size_t i = 0; i < mixed.size(); ++i) {
      ASSERT_EQ(mixed[i], expected[i]) << "at output sample " << i;
    }
    EXPECT_EQ(mixer.state(*voice) == Voice::State::Stopped, reference.stopped);
  }
}

}  // namespace
