// The lost day of each story level after the first (Level 1's is in
// LevelEndTest.cpp): the player enters the level from the town map and
// clicks nothing. Every level counts its own time down and fires its own
// lose event when it runs out; the lost day's menu comes over the paused
// level with the lose jingle, with no score, and the saved profile holds
// neither the next level nor the level's trophy.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/EndSound.h>
#include <tests/e2e/GameRun.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace level_lose_test {
namespace {

using namespace e2e_test;

struct LostLevel {
  int number;
  const char* next;  // the level its win opens, or null for the last
};

void PrintTo(const LostLevel& level, std::ostream* out) {
  *out << "Level" << level.number;
}

class LevelLose : public GameRunTest, public ::testing::WithParamInterface<LostLevel> {};

TEST_P(LevelLose, TheTimeRunsOutIntoTheLostDaysMenuAndOpensNothing) {
  const std::string level = "Level" + std::to_string(GetParam().number);
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", level}));
  // The level is on screen by step 70; from then on half a second a step,
  // so that its two or three minutes pass in few frames.
  StoryLevelPlayer player(townMapMarker(GetParam().number), 70);
  player.at(72, "fixedstep 500");
  player.at(72, "listen " + file("end.f32").string() + " AUSWERTUNGMENU_LOSE");
  const int end =
      player.waitAtTheEnd("AUSWERTUNGMENU_LOSE", {"counter TIME " + file("time.txt").string(),
                                                  "counter SCORE " + file("score.txt").string(),
                                                  "counter PAUSED " + file("paused.txt").string()});
  player.at(end + 5, "menu " + file("menu.txt").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("menu.txt"), "AUSWERTUNGMENU_LOSE");
  expectJingle(file("end.f32"), "lose", "win");
  EXPECT_EQ(firstLine("time.txt"), "0");
  EXPECT_EQ(firstLine("score.txt"), "0");
  EXPECT_EQ(firstLine("paused.txt"), "1");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  const std::string levels = unlockEntries(profile, "LEVELS");
  EXPECT_NE(levels.find("|" + level + "|"), std::string::npos) << profile;
  if (GetParam().next != nullptr) {
    EXPECT_EQ(levels.find(std::string("|") + GetParam().next + "|"), std::string::npos) << profile;
  }
  EXPECT_EQ(unlockEntries(profile, "TROPHIES").find("|" + level + "|"), std::string::npos)
      << profile;
}

INSTANTIATE_TEST_SUITE_P(StoryLevels, LevelLose,
                         ::testing::Values(LostLevel{2, "Level3"}, LostLevel{3, "Level4"},
                                           LostLevel{4, "Level5"}, LostLevel{5, "Level6"},
                                           LostLevel{6, nullptr}),
                         [](const ::testing::TestParamInfo<LostLevel>& lost) {
                           return "Level" + std::to_string(lost.param.number);
                         });

}  // namespace
}  // namespace level_lose_test
