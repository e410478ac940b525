// Level 4 played by mouse from the main menu: letters ride the top belt,
// stamps wait in a row in the chute, boxes and labels come on the parcel
// belt, which jams and turns round every twenty seconds until its button
// turns it back. The player clicks where the items pass or wait and presses
// the button after each jam; the day's fifteen parcels win it, which opens
// Level 5 and Level 4's trophy in the saved profile.

#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace {

using namespace e2e_test;

// Level 4's marker on the town map (its middle).
constexpr ScreenSpot kLevel4Marker = townMapMarker(4);
// Where the player clicks: the top belt and the parcel belt where their
// items pass, the place of the hindmost stamp in the chute, and the belt's
// button.
constexpr ScreenSpot kLevel4LetterBelt{600, 169};
constexpr ScreenSpot kLevel4ParcelBelt{600, 359};
constexpr ScreenSpot kLevel4StampChute{90, 279};
constexpr ScreenSpot kLevel4BeltButton{936, 440};

class Level4 : public GameRunTest {};

TEST_F(Level4, TheScriptedPlayerPacksTheDaysParcelsAndOpensLevelFive) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level4"}));
  StoryLevelPlayer player(kLevel4Marker);
  // The level starts at about step 63 (100 ms a step); the parcel belt
  // jams 20 s later and every 20 s after. The day's parcels are packed by
  // about step 580.
  player.clickInTurn(120, 900, {kLevel4LetterBelt, kLevel4ParcelBelt, kLevel4StampChute});
  for (int jam = 263; jam < 900; jam += 200) {
    player.clickOnce(jam + 5, kLevel4BeltButton);
  }
  player.waitAtTheEnd("AUSWERTUNGMENU_WIN", {"counter PARCELS " + file("parcels.txt").string(),
                                             "counter SCORE " + file("score.txt").string()});
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("parcels.txt"), "15");
  EXPECT_EQ(firstLine("score.txt"), "150");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(unlockEntries(profile, "LEVELS").find("|Level5|"), std::string::npos) << profile;
  EXPECT_NE(unlockEntries(profile, "TROPHIES").find("|Level4|"), std::string::npos) << profile;
}

}  // namespace
