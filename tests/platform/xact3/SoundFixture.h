#pragma once
// Fixtures for the sound engine's tests: WAV files made in memory, the
// engine's files packed from a description, and an engine on a fresh null
// backend whose output the test pulls.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Clock.h>
#include <platform/xact3/XACT3.h>

namespace xact3_test {

using Bytes = std::vector<std::uint8_t>;

// A 16-bit PCM WAV file; `samples` interleaved.
Bytes makeWav(int rate, int channels, const std::vector<std::int16_t>& samples);

// The files of `description`, by path; WAV paths are looked up in `waves`.
std::map<std::string, Bytes> packFiles(std::string_view description,
                                       const std::map<std::string, Bytes>& waves);

// One sample of a wave as the mixer sees it.
constexpr float level(std::int16_t sample) {
  return static_cast<float>(sample) / 32768.0f;
}

// Files used by most tests: a mono ramp of 8 frames (1000 ... 8000), a
// stereo wave of 4 frames, a steady mono wave at half scale, and cues over
// them; all at the mixing rate, so output samples are the wave's samples
// times the gain.
extern const std::vector<std::int16_t> kRamp;
extern const std::vector<std::int16_t> kStereo;
const std::map<std::string, Bytes>& standardFiles();

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates and initialises the engine; the settings may be empty.
  HRESULT start(const Bytes& settings, XACT_NOTIFICATION_CALLBACK callback = nullptr);
  // start() with the standard files, their wave bank and sound bank loaded.
  void startStandard(XACT_NOTIFICATION_CALLBACK callback = nullptr);
  IXACT3Cue* play(const char* cue);  // prepared and played; fails the test on error
  DWORD state(IXACT3Cue* cue);
  // `frames` stereo frames of output, interleaved.
  std::vector<float> pull(int frames);

  platform::backend::NullBackend* backend_ = nullptr;
  platform::win32::ManualClock clock_;
  IXACT3Engine* engine_ = nullptr;
  IXACT3WaveBank* waves_ = nullptr;
  IXACT3SoundBank* sounds_ = nullptr;
};

}  // namespace xact3_test
