// The limiter at the end of the mix, against the faults of a hard clip: a
// burst of loud sounds never reaches full scale and is turned down rather
// than flattened, the two channels keep their balance, a mix below the
// ceiling passes untouched, and the gain comes back after the burst, the
// same however the output is cut into blocks.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <platform/xact3/Limiter.h>
#include <platform/xact3/Mixer.h>

namespace {

using platform::xact3::Limiter;

constexpr float kLimiterTestRate = 44100.0f;
constexpr float kPi = 3.14159265f;

// `frames` stereo frames of a 440 Hz tone of `amplitude` on the left, half
// of it on the right.
std::vector<float> tone(int frames, float amplitude) {
  std::vector<float> samples(2 * static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) {
    const float s =
        amplitude * std::sin(2.0f * kPi * 440.0f * static_cast<float>(i) / kLimiterTestRate);
    samples[2 * i] = s;
    samples[2 * i + 1] = 0.5f * s;
  }
  return samples;
}

// Ten clicks 29 ms apart, each a 150 ms buzz at 0.9 (450 Hz) that fades
// out, in step with each other and summed where they overlap: what a burst
// of careless clicks sends to the mix.
std::vector<float> burstOfClicks() {
  constexpr int kClickFrames = 6615;
  constexpr int kClickGap = 1274;  // 13 waves of the buzz
  std::vector<float> samples(2 * static_cast<std::size_t>(9 * kClickGap + kClickFrames));
  for (int click = 0; click < 10; ++click) {
    for (int i = 0; i < kClickFrames; ++i) {
      const float fade = 1.0f - static_cast<float>(i) / kClickFrames;
      const float s = 0.9f * fade * std::sin(2.0f * kPi * static_cast<float>(i) / 98.0f);
      const std::size_t at = 2 * static_cast<std::size_t>(click * kClickGap + i);
      samples[at] += s;
      samples[at + 1] += 0.5f * s;
    }
  }
  return samples;
}

std::vector<float> limited(std::vector<float> samples, int block) {
  Limiter limiter;
  const int frames = static_cast<int>(samples.size() / 2);
  for (int done = 0; done < frames; done += block) {
    limiter.apply(samples.data() + 2 * done, std::min(block, frames - done));
  }
  return samples;
}

float peakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (const float s : samples) {
    peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

TEST(Limiter, AMixBelowTheCeilingPassesUntouched) {
  for (const float amplitude : {0.0f, 0.25f, 0.8f, Limiter::kCeiling}) {
    const std::vector<float> in = tone(4410, amplitude);
    EXPECT_EQ(limited(in, 441), in) << amplitude;
  }
}

// Clipped, every sample of the burst above the ceiling would stand at it;
// limited, only the few that turn the gain down do, and each frame keeps the
// right channel at half the left.
TEST(Limiter, ABurstStaysBelowFullScaleTurnedDownNotFlattened) {
  const std::vector<float> in = burstOfClicks();
  ASSERT_GT(peakOf(in), 2.0f);
  const std::vector<float> out = limited(in, 1024);
  EXPECT_LE(peakOf(out), Limiter::kCeiling * 1.000001f);
  std::size_t above = 0;
  std::size_t atCeiling = 0;
  for (std::size_t i = 0; i < in.size(); i += 2) {
    above += std::fabs(in[i]) > Limiter::kCeiling ? 1 : 0;
    atCeiling += std::fabs(out[i]) > Limiter::kCeiling * 0.999f ? 1 : 0;
    EXPECT_FLOAT_EQ(out[i + 1], 0.5f * out[i]) << "at frame " << i / 2;
    EXPECT_EQ(std::signbit(out[i]), std::signbit(in[i])) << "at frame " << i / 2;
  }
  EXPECT_GT(above, 1000u);
  EXPECT_LT(atCeiling, above / 10);
}

// The gain is back at 1 a second after the burst, and where the output is
// cut into blocks changes no sample.
TEST(Limiter, LetsGoAfterTheBurstWhateverTheBlocks) {
  std::vector<float> in = burstOfClicks();
  const std::size_t burst = in.size();
  const std::vector<float> after = tone(2 * 44100, 0.5f);
  in.insert(in.end(), after.begin(), after.end());
  const std::vector<float> whole = limited(in, static_cast<int>(in.size()));
  const auto aSecondLater = static_cast<std::ptrdiff_t>(burst + 2 * 44100);
  EXPECT_TRUE(std::equal(whole.begin() + aSecondLater, whole.end(), in.begin() + aSecondLater));
  for (const int block : {1, 37, 441, 1024}) {
    EXPECT_EQ(limited(in, block), whole) << block;
  }
}

// Ten full-scale voices started together leave the mixer below full scale.
TEST(Limiter, TheMixerLimitsTenLoudVoices) {
  std::vector<std::uint8_t> bytes(2 * 4410);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const bool high = (i / 100) % 2 != 0;
    bytes[i] = high ? 0xFF : 0x01;
    bytes[i + 1] = high ? 0x7F : 0x80;
  }
  auto wave = std::make_shared<platform::xact3::Wave>();
  wave->sampleRate = 44100;
  wave->channels = 1;
  wave->bytesPerSample = 2;
  wave->data = bytes;
  platform::xact3::Mixer mixer;
  for (int i = 0; i < 10; ++i) {
    auto voice = std::make_shared<platform::xact3::Voice>();
    voice->wave = wave;
    mixer.play(voice);
  }
  std::vector<float> out(2 * 4410);
  mixer.render(out.data(), 4410);
  EXPECT_GT(peakOf(out), 0.8f);
  EXPECT_LE(peakOf(out), Limiter::kCeiling * 1.000001f);
}

}  // namespace
