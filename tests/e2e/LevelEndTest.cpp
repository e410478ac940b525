// The ends of the game's levels, played by mouse from the main menu: Level 1
// won by a scripted player and lost by running out of time, survival played
// until the customers' patience is gone and its score entered into the
// highscores, and the trophy room showing the trophies a profile won. Every
// run counts a fixed time per update step, so the belt's items are where the
// clicks go on every machine; every step waits for its menu, never for a
// fixed time. The screens are checked by a few places of their pictures,
// the rest by the counters the game reports and by "profile.prf".

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace level_end_test {
namespace {

using namespace e2e_test;

// The mean colour of a 5 x 5 patch around (x, y), as 0xRRGGBB.
std::uint32_t meanColourAround(const Image& image, int x, int y) {
  std::uint32_t sums[3] = {0, 0, 0};
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const std::uint32_t pixel =
          image.pixels[static_cast<std::size_t>(y + dy) * image.width + (x + dx)];
      sums[0] += (pixel >> 16) & 0xFF;
      sums[1] += (pixel >> 8) & 0xFF;
      sums[2] += pixel & 0xFF;
    }
  }
  return (sums[0] / 25) << 16 | (sums[1] / 25) << 8 | sums[2] / 25;
}

// True when every channel lies within 24 of the art's colour.
bool looksLike(std::uint32_t seen, std::uint32_t colour) {
  for (const int shift : {16, 8, 0}) {
    const int difference =
        static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
    if (std::abs(difference) > 24) {
      return false;
    }
  }
  return true;
}

// A profile of the tests with the given unlocks ("<UNLOCK_CLASS ...>" elements).
std::string profileWith(const std::string& unlocks, const std::string& highscores = "") {
  return "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/><STORY/>"
         "<UNLOCKS>" +
         unlocks + "</UNLOCKS></PROFIL>" + highscores + "</PROFILE>";
}

// Level 1's marker on the town map (the first building), the survival
// depot's, and the player's spot on the belt left of the packing table.
// Letters and stamps ride past at under 6 pixels a step (100 ms steps), so
// clicked every fourth step each one is hit; a click that finds no item, or
// an item the parcel cannot take, does nothing.
constexpr ScreenSpot kLevelOneMarker = townMapMarker(1);
constexpr ScreenSpot kSurvivalDepot{94, 174};
constexpr ScreenSpot kLevelOneBelt{200, 375};
constexpr int kBeltClickPeriod = 4;
// The level is on screen by step 70.
constexpr int kLevelOnScreen = 70;

// The trophy room's cups, left to right and top to bottom, as level pixels
// of a place on the cup's bowl that neither padlock nor shine covers.
constexpr int kTrophyBowls[6][2] = {{282, 210}, {538, 210}, {794, 210},
                                    {282, 460}, {538, 460}, {794, 460}};
constexpr std::uint32_t kGold = 0xF2C230;
constexpr std::uint32_t kLockedGrey = 0xC9C4CC;

class LevelEnd : public GameRunTest {};

// The player clicks every letter and stamp; ten parcels handed to the
// customer win the day: the won day's menu with 1000 points, and the profile
// keeps Level 2 open and Level 1's trophy. The level is paused under the
// menu ("PAUSED", which the level's "CAN_DO_MOUSEDOWN" checks), so the
// clicks that go on there do not reach it.
TEST_F(LevelEnd, AScriptedPlayerWinsLevelOneWhichOpensLevelTwoAndItsTrophy) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  StoryLevelPlayer player(kLevelOneMarker, kLevelOnScreen);
  player.clickEvery(kBeltClickPeriod, 80, 800, kLevelOneBelt);
  player.at(150, "capture " + file("play.ppm").string());
  const int end =
      player.waitAtTheEnd("AUSWERTUNGMENU_WIN", {"counter SCORE " + file("score.txt").string(),
                                                 "counter LETTERS " + file("letters.txt").string(),
                                                 "counter PAUSED " + file("paused.txt").string(),
                                                 "text AW_Text " + file("won.txt").string()});
  player.at(end + 40, "capture " + file("won.ppm").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("score.txt"), "1000");
  EXPECT_EQ(firstLine("letters.txt"), "10");
  EXPECT_EQ(firstLine("paused.txt"), "1");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(unlockEntries(profile, "LEVELS").find("|Level2|"), std::string::npos) << profile;
  EXPECT_NE(unlockEntries(profile, "TROPHIES").find("|Level1|"), std::string::npos) << profile;
  // The won day's card names what the day asked for and stands over the
  // level, whose wall and counter show through its veil.
  EXPECT_EQ(firstLine("won.txt"),
            "10 stamped letters, and your customer beams. The market post opens tomorrow.");
  const Image play = readPpm(file("play.ppm"));
  const Image won = readPpm(file("won.ppm"));
  ASSERT_EQ(play.width, 1024);
  ASSERT_EQ(won.width, 1024);
  expectVeiled(play, won, {{"the wall", 60, 300}, {"the counter", 100, 700}});
}

// Nobody packs: the three minutes run out (at half a second a step) into the
// lost day's menu, with no score and nothing unlocked but Level 1.
TEST_F(LevelEnd, LevelOneLostWhenTheTimeRunsOutOpensNothing) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  StoryLevelPlayer player(kLevelOneMarker, kLevelOnScreen);
  player.at(72, "fixedstep 500");
  player.waitAtTheEnd("AUSWERTUNGMENU_LOSE", {"counter TIME " + file("time.txt").string(),
                                              "counter SCORE " + file("score.txt").string(),
                                              "counter PAUSED " + file("paused.txt").string()});
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("time.txt"), "0");
  EXPECT_EQ(firstLine("score.txt"), "0");
  EXPECT_EQ(firstLine("paused.txt"), "1");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(unlockEntries(profile, "LEVELS").find("|Level1|"), std::string::npos) << profile;
  EXPECT_EQ(unlockEntries(profile, "LEVELS").find("|Level2|"), std::string::npos) << profile;
  EXPECT_EQ(unlockEntries(profile, "TROPHIES").find("|Level1|"), std::string::npos) << profile;
}

// Survival from the town map's depot: the player packs two parcels, then
// lets three customers leave; the survival menu shows the end, and its score
// beats the table's lowest, so the profile's name goes into the highscores
// with it, saved in "profile.prf".
TEST_F(LevelEnd, SurvivalEndsWhenPatienceRunsOutAndItsScoreEntersTheHighscores) {
  std::string table;
  for (int place = 1; place <= 10; ++place) {
    table += "<HIGHSCORE NAME=\"Post" + std::to_string(place) + "\" WERT=\"" +
             std::to_string(11 - place) + "\"/>";
  }
  writeNodeFile(saveFolder() / "profile.prf", profileWith("", table));
  StoryLevelPlayer player(kSurvivalDepot, kLevelOnScreen);
  player.clickEvery(kBeltClickPeriod, 80, 256, kLevelOneBelt);
  player.at(264, "counter SCORE " + file("served.txt").string());
  player.at(270, "fixedstep 500");
  const int end = player.waitAtTheEnd("AUSWERTUNGMENU_SURVIVAL",
                                      {"counter SCORE " + file("score.txt").string(),
                                       "counter PATIENCE " + file("patience.txt").string()});
  player.at(end + 10, "click AS_Back");
  player.at(end + 20, "wait NEUERHIGHSCORE");
  player.at(end + 40, "click NH_OKButton");
  player.at(end + 50, "wait HIGHSCOREMENU");
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("served.txt"), "200");
  EXPECT_EQ(firstLine("score.txt"), "200");
  EXPECT_EQ(firstLine("patience.txt"), "0");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(profile.find("<HIGHSCORE NAME=\"Anna\" WERT=\"200"), std::string::npos) << profile;
}

// A careful Survival against the starting table (the profile holds none,
// so the table runs from 10000 down to 1000): the player packs every letter
// and stamp for a minute and a half, then lets the customers leave. Its
// score beats the table's lowest, so the name entry comes with the
// profile's name ready, and the table keeps it.
TEST_F(LevelEnd, ACarefulSurvivalEntersTheStartingHighscoresByName) {
  writeNodeFile(saveFolder() / "profile.prf", profileWith(""));
  StoryLevelPlayer player(kSurvivalDepot, kLevelOnScreen);
  player.clickEvery(kBeltClickPeriod, 80, 980, kLevelOneBelt);
  player.at(990, "fixedstep 500");
  const int end = player.waitAtTheEnd("AUSWERTUNGMENU_SURVIVAL",
                                      {"counter SCORE " + file("score.txt").string()});
  player.at(end + 10, "click AS_Back");
  player.at(end + 20, "wait NEUERHIGHSCORE");
  player.at(end + 40, "click NH_OKButton");
  player.at(end + 50, "wait HIGHSCOREMENU");
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  const std::string score = firstLine("score.txt");
  EXPECT_GT(std::stoi("0" + score), 1000);
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(profile.find("<HIGHSCORE NAME=\"Anna\" WERT=\"" + score), std::string::npos) << profile;
}

// Levels 1 and 3 won: their cups shine gold, the other four stand grey and
// locked. The main menu's trophy button opens the room and Back returns
// there; the town map's trophy hall opens it too, and Esc goes back to the
// map.
TEST_F(LevelEnd, TheTrophyRoomShowsTheTrophiesOfTheLevelsWon) {
  writeNodeFile(saveFolder() / "profile.prf",
                profileWith("<UNLOCK_CLASS NAME=\"LEVELS\"> \"|Level1|\" \"|Level2|\" "
                            "</UNLOCK_CLASS><UNLOCK_CLASS NAME=\"TROPHIES\"> \"|Level1|\" "
                            "\"|Level3|\" </UNLOCK_CLASS>"));
  constexpr int kEscape = 1;
  std::ostringstream script;
  script << "1 wait HAUPTMENU\n20 click H_Trophy\n25 wait TROPHYMENU\n30 move 1023 0\n"
         << "90 capture " << file("room.ppm").string() << "\n"
         << "100 click TH_Back\n110 wait HAUPTMENU\n"
         << "120 menu " << file("back.txt").string() << "\n"
         << wayToTheTownMap(111) << "190 click 104 604\n200 wait TROPHYMENU\n"
         << "260 capture " << file("from_map.ppm").string() << "\n"
         << "270 keydown " << kEscape << "\n272 keyup " << kEscape
         << "\n280 wait LEVELAUSWAHLMENU\n"
         << "290 menu " << file("escaped.txt").string() << "\n"
         << "300 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  EXPECT_EQ(firstLine("back.txt"), "HAUPTMENU");
  EXPECT_EQ(firstLine("escaped.txt"), "LEVELAUSWAHLMENU");

  const bool won[6] = {true, false, true, false, false, false};
  for (const char* picture : {"room.ppm", "from_map.ppm"}) {
    const Image room = readPpm(file(picture));
    ASSERT_EQ(room.width, 1024) << picture;
    ASSERT_EQ(room.height, 768) << picture;
    for (int level = 0; level < 6; ++level) {
      const std::uint32_t seen =
          meanColourAround(room, kTrophyBowls[level][0], kTrophyBowls[level][1]);
      EXPECT_TRUE(looksLike(seen, won[level] ? kGold : kLockedGrey))
          << picture << ", Level " << level + 1 << "'s cup: seen " << std::hex << seen;
    }
  }
}

}  // namespace
}  // namespace level_end_test
