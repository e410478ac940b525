// Level 3 won by a scripted player: from the main menu through the town map
// into the sorting hall. The post workers' tutorial comes first (the player
// wants tutorials; those of the menus on the way were seen before) and is
// clicked through, page by page; the level's clock stands meanwhile. Then
// the player clicks every item as it passes one spot of the belt; each
// packed parcel is sealed and carried by its post worker along the walkway
// to the customer waiting for it. The run counts a fixed time per step, so
// items and workers are where the script expects them on every machine.
// When the goal is reached the won day's menu comes with the win jingle, and
// the saved profile holds Level 4 opened, the trophy of Level 3 and the
// tutorial as seen.

#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/EndSound.h>
#include <tests/e2e/GameRun.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace {

using namespace e2e_test;

constexpr const char* kLevelThreeProfile =
    "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\">"
    "<TUTORIAL SHOW=\"1\"> \"|HAUPTMENU|\" \"|SPIELARTMENU|\" \"|LEVELAUSWAHLMENU|\" "
    "\"|INGAMEMENU|\" \"|TUTORIALMENU|\" </TUTORIAL><STORY> \"|STORY_START|\" \"|STORY_3|\" "
    "</STORY>"
    "<UNLOCKS><UNLOCK_CLASS NAME=\"LEVELS\"> \"|Level1|\" \"|Level2|\" \"|Level3|\" "
    "</UNLOCK_CLASS></UNLOCKS></PROFIL></PROFILE>";

// 100 ms per step, so that the run draws few frames. The level loads when
// the marker's click comes and shows its tutorial at once (its first step
// counts); the note's three pages are clicked through (the last click's
// button goes up at step 112, when the clock goes on). The belt then brings
// an item every 2 s from 4 s on (step 152 + 20 k), along y 375 at 68.4
// pixels a second from x 56. Each item is clicked at x 300, 3.6 s after it
// came. Ten parcels take twenty items; the last is carried off a few
// seconds after its last item.
// The order of the items is drawn at random, and some orders leave an item
// no parcel takes at its click (its parcel is still on its way): the player
// clicks ten more. Clicks after the win land on the won day's text, where
// they do nothing.
constexpr int kLevel3Items = 30;
constexpr int kLevel3FirstClick = 186;
constexpr int kLevel3ItemPeriod = 20;
// Level 3's marker on the town map, where the tutorial's pages are clicked
// on, and the spot of the belt where the player clicks the items passing.
constexpr ScreenSpot kLevel3Marker = townMapMarker(3);
constexpr ScreenSpot kTutorialPage{536, 162};
constexpr ScreenSpot kLevel3Belt{300, 375};

class LevelThree : public GameRunTest {};

TEST_F(LevelThree, TutorialThenWorkersCarryEveryParcelAndTheDayIsWon) {
  writeNodeFile(saveFolder() / "profile.prf", kLevelThreeProfile);
  // The level's menu comes once the last page's click is done.
  StoryLevelPlayer player(kLevel3Marker, 113);
  player.at(63, "wait TUTORIALMENU");
  player.at(70, "counter TIME " + file("time_first_page.txt").string());
  player.clickOnce(80, kTutorialPage);
  player.clickOnce(95, kTutorialPage);
  player.at(105, "counter TIME " + file("time_last_page.txt").string());
  player.clickOnce(110, kTutorialPage);
  player.at(113, "listen " + file("end.f32").string() + " AUSWERTUNGMENU_WIN");
  player.clickEvery(kLevel3ItemPeriod, kLevel3FirstClick,
                    kLevel3FirstClick + kLevel3Items * kLevel3ItemPeriod, kLevel3Belt);
  const int end =
      player.waitAtTheEnd("AUSWERTUNGMENU_WIN", {"counter PARCELS " + file("parcels.txt").string(),
                                                 "counter SCORE " + file("score.txt").string(),
                                                 "text AW_Text " + file("won.txt").string()});
  player.at(end + 20, "menu " + file("menu.txt").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("menu.txt"), "AUSWERTUNGMENU_WIN");
  expectJingle(file("end.f32"), "win", "lose");
  EXPECT_FALSE(firstLine("time_first_page.txt").empty());
  EXPECT_EQ(firstLine("time_first_page.txt"), firstLine("time_last_page.txt"));
  EXPECT_EQ(firstLine("parcels.txt"), "10");
  // Ten parcels score 2000; one packed before the win may still be handed over.
  EXPECT_GE(std::stoi("0" + firstLine("score.txt")), 2000);
  const std::string saved = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(saved.find("\"|Level4|\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("NAME=\"TROPHIES\"> \"|Level3|\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"|L3_WORKERS|\""), std::string::npos) << saved;
  // The won day's card says what the day asked for.
  EXPECT_EQ(firstLine("won.txt"),
            "Lars and Mia carried all 10 parcels to their customers. The sorting hall opens "
            "tomorrow.");
}

}  // namespace
