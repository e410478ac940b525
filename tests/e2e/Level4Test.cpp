// Level 4 played by mouse from the main menu: letters ride the top belt,
// stamps wait in a row in the chute, boxes and labels come on the parcel
// belt, which jams and turns round every twenty seconds until its button
// turns it back. A careful player clicks where the items pass, the chute's
// stamp only about once a letter, and presses the button after each jam;
// the day's fifteen parcels win it, which opens Level 5 and Level 4's trophy
// in the saved profile. A careless one who keeps clicking the chute too
// pays for every stamp the letter parcel cannot take, and the day is lost.

#include <string>
#include <vector>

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

// The level starts at about step 63 (100 ms a step); the parcel belt jams
// 20 s later and every 20 s after. A player clicks the given spots in turn
// from step 120 and the belt's button after each jam.
StoryLevelPlayer playerClicking(const std::vector<ScreenSpot>& spots) {
  StoryLevelPlayer player(kLevel4Marker);
  player.clickInTurn(120, 900, spots);
  for (int jam = 263; jam < 900; jam += 200) {
    player.clickOnce(jam + 5, kLevel4BeltButton);
  }
  return player;
}

class Level4 : public GameRunTest {};

// Letters come every 3 s; a round of the careful player takes 1.8 s. The
// day's parcels are packed by about step 560, with most of the time left.
TEST_F(Level4, TheScriptedPlayerPacksTheDaysParcelsAndOpensLevelFive) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level4"}));
  StoryLevelPlayer player = playerClicking({kLevel4LetterBelt, kLevel4ParcelBelt, kLevel4LetterBelt,
                                            kLevel4ParcelBelt, kLevel4StampChute});
  player.waitAtTheEnd("AUSWERTUNGMENU_WIN", {"counter PARCELS " + file("parcels.txt").string(),
                                             "counter SCORE " + file("score.txt").string(),
                                             "counter TIME " + file("time.txt").string(),
                                             "text AW_Text " + file("won.txt").string()});
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("parcels.txt"), "15");
  EXPECT_EQ(firstLine("score.txt"), "1500");
  EXPECT_GT(std::stod("0" + firstLine("time.txt")), 30.0);
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(unlockEntries(profile, "LEVELS").find("|Level5|"), std::string::npos) << profile;
  EXPECT_NE(unlockEntries(profile, "TROPHIES").find("|Level4|"), std::string::npos) << profile;
  // The won day's card says what the day asked for.
  EXPECT_EQ(firstLine("won.txt"),
            "15 parcels packed and sent off from both belts. The harbour post opens tomorrow.");
}

// The careless player clicks the chute every other click: most of those
// stamps find the letter parcel holding one already, each costs three
// seconds, and the clock runs out long before the fifteenth parcel.
TEST_F(Level4, ClickingTheChuteAllTheTimeLosesTheDay) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level4"}));
  StoryLevelPlayer player =
      playerClicking({kLevel4LetterBelt, kLevel4StampChute, kLevel4ParcelBelt, kLevel4StampChute});
  player.waitAtTheEnd("AUSWERTUNGMENU_LOSE", {"counter PARCELS " + file("parcels.txt").string(),
                                              "counter TIME " + file("time.txt").string(),
                                              "text AL_Text " + file("lost.txt").string()});
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("time.txt"), "0");
  EXPECT_LT(std::stoi("0" + firstLine("parcels.txt")), 15);
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_EQ(unlockEntries(profile, "LEVELS").find("|Level5|"), std::string::npos) << profile;
  // The lost day's card counts what the day asked for.
  EXPECT_EQ(firstLine("lost.txt"), "The sorting hall sent off " + firstLine("parcels.txt") +
                                       " of 15 parcels today. Try it once more!");
}

}  // namespace
