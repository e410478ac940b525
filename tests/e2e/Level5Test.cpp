// Level 5 played by mouse from the main menu: letters, stamps, boxes and
// labels ride the one belt; the player clicks each as it passes, the
// parcels packed go to the three customers who wished for them, and the
// day's eight customers served win it, which opens Level 6 and Level 5's
// trophy in the saved profile.

#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace {

using namespace e2e_test;

// Level 5's marker on the town map (its middle) and the belt where the
// player clicks the items passing.
constexpr ScreenSpot kLevel5Marker = townMapMarker(5);
constexpr ScreenSpot kBelt{600, 229};

class Level5 : public GameRunTest {};

TEST_F(Level5, TheScriptedPlayerServesTheDaysCustomersAndOpensLevelSix) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level5"}));
  StoryLevelPlayer player(kLevel5Marker);
  // The day's customers are served by about step 530 (100 ms a step).
  player.clickInTurn(120, 900, {kBelt});
  player.waitAtTheEnd("AUSWERTUNGMENU_WIN", {"counter CUSTOMERS " + file("served.txt").string(),
                                             "counter SCORE " + file("score.txt").string(),
                                             "text AW_Text " + file("won.txt").string()});
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("served.txt"), "8");
  EXPECT_EQ(firstLine("score.txt"), "800");
  const std::string profile = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(unlockEntries(profile, "LEVELS").find("|Level6|"), std::string::npos) << profile;
  EXPECT_NE(unlockEntries(profile, "TROPHIES").find("|Level5|"), std::string::npos) << profile;
  // The won day's card says what the day asked for.
  EXPECT_EQ(
      firstLine("won.txt"),
      "8 customers served before the ship sailed on. Tomorrow the main post office is yours.");
}

}  // namespace
