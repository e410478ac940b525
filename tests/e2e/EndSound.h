#pragma once
// What a run heard at the end of a day: the sound the event script's
// "listen" wrote from the moment the day's end menu came (32-bit float
// samples, 44100 Hz, stereo), told apart by comparing it with the game's two
// jingles as the content build made them (16-bit WAV files).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace e2e_test {

// One channel of sound at 11025 Hz: enough for the jingles' tunes, and
// few samples to compare.
using MonoSound = std::vector<float>;

inline constexpr int kCompareRate = 11025;

// `samples` (interleaved stereo) as one channel, every `frames` frames
// averaged.
inline MonoSound averaged(const std::vector<float>& samples, std::size_t frames) {
  const std::size_t block = 2 * frames;
  MonoSound mono;
  for (std::size_t i = 0; i + block <= samples.size(); i += block) {
    float sum = 0.0f;
    for (std::size_t k = i; k < i + block; ++k) {
      sum += samples[k];
    }
    mono.push_back(sum / static_cast<float>(block));
  }
  return mono;
}

// A recording of the event script (44100 Hz) at the compared rate.
inline MonoSound heardSound(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float sample = 0.0f;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
    samples.push_back(sample);
  }
  return averaged(samples, 44100 / kCompareRate);
}

// A jingle of the content build ("win", "lose"), a 16-bit stereo WAV file
// at 22050 Hz, at the compared rate. Empty when the file is not such a WAV
// file.
inline MonoSound jingleSound(const std::string& name) {
  std::ifstream in(std::filesystem::path(ZELVO_CONTENT_SOUNDS) / (name + ".wav"), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  // The canonical 44-byte header: its "data" chunk follows "fmt ".
  constexpr std::size_t kHeader = 44;
  if (bytes.size() < kHeader || std::string(bytes.data() + 36, 4) != "data") {
    return {};
  }
  std::vector<float> samples;
  for (std::size_t at = kHeader; at + 2 <= bytes.size(); at += 2) {
    std::int16_t sample = 0;
    std::copy_n(bytes.data() + at, 2, reinterpret_cast<char*>(&sample));
    samples.push_back(sample / 32768.0f);
  }
  return averaged(samples, 22050 / kCompareRate);
}

// The level of the loudest 50 ms of the first `seconds`, in dBFS.
inline double loudestDecibels(const MonoSound& sound, double seconds) {
  const std::size_t stretch = kCompareRate / 20;
  const std::size_t end = std::min(sound.size(), static_cast<std::size_t>(seconds * kCompareRate));
  double loudest = 0.0;
  for (std::size_t from = 0; from + stretch <= end; from += stretch) {
    double sum = 0.0;
    for (std::size_t i = from; i < from + stretch; ++i) {
      sum += double(sound[i]) * sound[i];
    }
    loudest = std::max(loudest, std::sqrt(sum / stretch));
  }
  return loudest > 0.0 ? 20.0 * std::log10(loudest) : -1000.0;
}

// How much the first `seconds` of `heard` sound like the start of `jingle`:
// the best normalised correlation while the jingle may have started up to
// `early` seconds before the recording or a little after. 1 is the same
// sound (louder or softer), about 0 an unrelated one.
inline double likeness(const MonoSound& heard, const MonoSound& jingle, double seconds,
                       double early) {
  const auto length = static_cast<std::ptrdiff_t>(seconds * kCompareRate);
  const auto most = static_cast<std::ptrdiff_t>(early * kCompareRate);
  const std::ptrdiff_t late = kCompareRate / 20;
  double best = 0.0;
  for (std::ptrdiff_t lag = -late; lag <= most; ++lag) {
    double both = 0.0;
    double heardEnergy = 0.0;
    double jingleEnergy = 0.0;
    for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, -lag); i < length; ++i) {
      const std::ptrdiff_t j = i + lag;
      if (i >= static_cast<std::ptrdiff_t>(heard.size()) ||
          j >= static_cast<std::ptrdiff_t>(jingle.size())) {
        break;
      }
      both += double(heard[i]) * jingle[j];
      heardEnergy += double(heard[i]) * heard[i];
      jingleEnergy += double(jingle[j]) * jingle[j];
    }
    if (heardEnergy > 0.0 && jingleEnergy > 0.0) {
      best = std::max(best, both / std::sqrt(heardEnergy * jingleEnergy));
    }
  }
  return best;
}

// The seconds of the end a test compares, and how long before the first of
// them the jingle may have started (the end menu may come a step after the
// jingle, and a step lasts up to half a second).
inline constexpr double kEndSeconds = 1.5;
inline constexpr double kJingleEarly = 0.6;

// The end of a day heard in `recording`: loud at once, and the jingle
// `expected` ("win", "lose") rather than the `other`.
inline void expectJingle(const std::filesystem::path& recording, const std::string& expected,
                         const std::string& other) {
  const MonoSound heard = heardSound(recording);
  ASSERT_GE(heard.size(), static_cast<std::size_t>(kEndSeconds * kCompareRate)) << recording;
  EXPECT_GT(loudestDecibels(heard, 0.5), -30.0);
  const double expectedLikeness = likeness(heard, jingleSound(expected), kEndSeconds, kJingleEarly);
  const double otherLikeness = likeness(heard, jingleSound(other), kEndSeconds, kJingleEarly);
  EXPECT_GT(expectedLikeness, 0.5) << expected;
  EXPECT_GT(expectedLikeness, otherLikeness + 0.2) << expected << " against " << other;
}

}  // namespace e2e_test
