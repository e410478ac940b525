// Level 6 played by mouse from the main menu: Level 4's belts and button,
// faster, and the two post workers who bring the packed parcels to Level
// 5's customers. The player clicks where the items pass, the chute's stamp
// only about once a letter (each stamp the letter parcel cannot take costs
// time), and presses the belt's button after each jam; the day's ten
// customers served win the last story level, which puts its trophy in the
// saved profile. The last day's win ends the story: its end's scene comes in
// place of the won day's dialog, and going on opens the trophy hall, from
// which Esc goes back to the town map.

#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace {

using namespace e2e_test;

// Level 6's marker on the town map (its middle).
constexpr ScreenSpot kLevel6Marker = townMapMarker(6);
// Where the player clicks: the top belt and the parcel belt where their
// items pass, the place of the hindmost stamp in the chute, and the belt's
// button.
constexpr ScreenSpot kLevel6LetterBelt{600, 159};
constexpr ScreenSpot kLevel6ParcelBelt{600, 329};
constexpr ScreenSpot kLevel6StampChute{90, 253};
constexpr ScreenSpot kLevel6BeltButton{936, 248};

class Level6 : public GameRunTest {};

TEST_F(Level6, TheScriptedPlayerServesTheDaysCustomersAndWinsTheTrophy) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level6"}));
  StoryLevelPlayer player(kLevel6Marker);
  // The level starts at about step 63 (100 ms a step); the parcel belt
  // jams 15 s later and every 15 s after. Letters come every 2 s, a round
  // takes 1.8 s. The day's customers are served by about step 600.
  player.clickInTurn(120, 1200,
                     {kLevel6LetterBelt, kLevel6ParcelBelt, kLevel6LetterBelt, kLevel6ParcelBelt,
                      kLevel6StampChute});
  for (int jam = 213; jam < 1200; jam += 150) {
    player.clickOnce(jam + 5, kLevel6BeltButton);
  }
  const int end =
      player.waitAtTheEnd("STORYMENU", {"counter CUSTOMERS " + file("served.txt").string(),
                                        "counter SCORE " + file("score.txt").string(),
                                        "text ST_Text " + file("end.txt").string()});
  constexpr int kEscape = 1;
  player.at(end + 1, "move 1023 0");
  player.at(end + 10, "capture " + file("end.ppm").string());
  player.at(end + 12, "click ST_Next");
  player.at(end + 20, "wait TROPHYMENU");
  player.at(end + 30, "keydown " + std::to_string(kEscape));
  player.at(end + 32, "keyup " + std::to_string(kEscape));
  player.at(end + 40, "wait LEVELAUSWAHLMENU");
  player.at(end + 50, "menu " + file("back.txt").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("served.txt"), "10");
  EXPECT_EQ(firstLine("score.txt"), "1000");
  EXPECT_EQ(firstLine("back.txt"), "LEVELAUSWAHLMENU");
  // The end's picture: the festival's lawn and the golden post horn.
  const Image scene = readPpm(file("end.ppm"));
  ASSERT_EQ(scene.width, 1024);
  expectPlaces(scene, {{"the lawn", 334, 490, 0x8CC276}, {"the post horn", 300, 284, 0xF2C230}});
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(unlockEntries(profile, "TROPHIES").find("|Level6|"), std::string::npos) << profile;
  // The last day's win is told by the story's end.
  EXPECT_EQ(firstLine("end.txt"),
            "Every invitation arrived, and the whole town came to the festival.");
}

}  // namespace
