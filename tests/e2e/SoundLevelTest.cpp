// How loud the game gets: a careless player on Level 4 clicks the letters,
// the parcels and the stamp chute in turn, the chute twice a round, and
// most of those stamps find the letter parcel holding one already. Each
// careless click buzzes over the music, the clicks and the packing; the mix
// turns down rather than clips, so no sample reaches full scale.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace {

using namespace e2e_test;

// Where Level 4's letters and parcel pieces pass on their belts, and the
// place of the hindmost stamp in its chute.
constexpr ScreenSpot kLetterBelt{600, 169};
constexpr ScreenSpot kParcelBelt{600, 359};
constexpr ScreenSpot kChuteStamp{90, 279};

std::vector<float> recordedSamples(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  float sample = 0.0f;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
    samples.push_back(sample);
  }
  return samples;
}

class SoundLevel : public GameRunTest {};

// Thirty seconds of play from step 120 (100 ms a step); the clock loses
// 3 s for each careless click besides the time that passes.
TEST_F(SoundLevel, CarelessClicksNeverReachFullScale) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level4"}));
  StoryLevelPlayer player(townMapMarker(4));
  player.at(110, "listen " + file("play.f32").string());
  player.at(112, "counter TIME " + file("before.txt").string());
  player.clickInTurn(120, 420, {kLetterBelt, kChuteStamp, kParcelBelt, kChuteStamp});
  player.at(425, "counter TIME " + file("after.txt").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  const double lost =
      std::stod("0" + firstLine("before.txt")) - std::stod("0" + firstLine("after.txt"));
  EXPECT_GE(lost, 31.3 + 3.0 * 3) << "fewer than three careless clicks";
  const std::vector<float> samples = recordedSamples(file("play.f32"));
  ASSERT_GT(samples.size(), 44100u);
  float peak = 0.0f;
  std::size_t atFullScale = 0;
  for (const float sample : samples) {
    peak = std::max(peak, std::fabs(sample));
    atFullScale += std::fabs(sample) >= 0.999f ? 1 : 0;
  }
  RecordProperty("peak_dbfs", std::to_string(20.0 * std::log10(peak)));
  std::cout << "peak " << peak << " (" << 20.0 * std::log10(peak) << " dBFS), " << atFullScale
            << " samples at full scale, " << lost << " s of the clock lost\n";
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(peak, 0.9f);
  EXPECT_EQ(atFullScale, 0u);
}

}  // namespace
