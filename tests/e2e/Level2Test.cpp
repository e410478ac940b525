// Level 2 won by a scripted player: from the main menu through the town map
// into the parcel room, where letters, stamps, boxes and labels ride in on
// one belt. The player clicks every item as it passes one spot of the belt;
// each is packed into the parcel on the table that takes it, and every
// packed parcel goes to the customer waiting for its kind. The run counts a
// fixed time per step, so the items pass the spot when the clicks come on
// every machine. When the goal is reached the won day's menu comes with the
// win jingle, and the saved profile holds Level 3 opened and the trophy of
// Level 2.

#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/EndSound.h>
#include <tests/e2e/GameRun.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace {

using namespace e2e_test;

// Level 2's marker on the town map, and the spot of the belt where the
// player clicks the items passing.
constexpr ScreenSpot kLevel2Marker = townMapMarker(2);
constexpr ScreenSpot kLevel2Belt{300, 375};

// 100 ms per step, so that the run draws few frames. The level starts
// when the marker's click comes (its button goes up at step 62); the belt
// brings an item every 2 s from 4 s on (step 102 + 20 k), along y 375 at
// 68.4 pixels a second from x 56. Each item is clicked at x 300, 3.6 s
// after it came; a click's button goes down two steps after its line. Ten
// parcels take twenty items.
// The order of the items is drawn at random, and some orders leave an item
// no parcel takes at its click (its parcel is still on its way): the player
// clicks ten more. Clicks after the win land on the won day's text, where
// they do nothing.
constexpr int kItems = 30;
constexpr int kFirstClick = 136;
constexpr int kItemPeriod = 20;

class LevelTwo : public GameRunTest {};

TEST_F(LevelTwo, ScriptedPlayerPacksBothParcelsWinsAndOpensLevelThree) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level2"}));
  StoryLevelPlayer player(kLevel2Marker, 63);
  player.at(63, "listen " + file("end.f32").string() + " AUSWERTUNGMENU_WIN");
  player.clickEvery(kItemPeriod, kFirstClick, kFirstClick + kItems * kItemPeriod, kLevel2Belt);
  const int end =
      player.waitAtTheEnd("AUSWERTUNGMENU_WIN", {"counter PARCELS " + file("parcels.txt").string(),
                                                 "counter SCORE " + file("score.txt").string(),
                                                 "text AW_Text " + file("won.txt").string()});
  player.at(end + 20, "menu " + file("menu.txt").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("parcels.txt"), "10");
  EXPECT_EQ(firstLine("menu.txt"), "AUSWERTUNGMENU_WIN");
  expectJingle(file("end.f32"), "win", "lose");
  // Ten parcels score 1500; one packed before the win may still be handed over.
  EXPECT_GE(std::stoi("0" + firstLine("score.txt")), 1500);
  const std::string saved = readNodeFile(saveFolder() / "profile.prf");
  EXPECT_NE(saved.find("\"|Level3|\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("NAME=\"TROPHIES\"> \"|Level2|\""), std::string::npos) << saved;
  // The won day's card says what the day asked for.
  EXPECT_EQ(firstLine("won.txt"),
            "10 parcels, each the kind its customer wished for: the market is pleased. The "
            "carriers' station opens tomorrow.");
}

// The won day's "Next day" leads into Level 3: first its story scene, which
// the player has not seen, then the post workers' tutorial for a player who
// wants tutorials, which waited under the scene: the note stays up over the
// level until the player turns its pages.
TEST_F(LevelTwo, NextDayOpensLevelThreeWithItsTutorialShowing) {
  writeNodeFile(saveFolder() / "profile.prf",
                "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"1\"/>"
                "<STORY> \"|STORY_2|\" </STORY><UNLOCKS><UNLOCK_CLASS NAME=\"LEVELS\"> "
                "\"|Level1|\" \"|Level2|\" "
                "</UNLOCK_CLASS></UNLOCKS></PROFIL></PROFILE>");
  StoryLevelPlayer player(kLevel2Marker, 63);
  player.clickEvery(kItemPeriod, kFirstClick, kFirstClick + kItems * kItemPeriod, kLevel2Belt);
  const int won = player.waitAtTheEnd("AUSWERTUNGMENU_WIN", {});
  player.at(won + 20, "click AW_NextLevel");
  player.at(won + 25, "wait STORYMENU");
  player.at(won + 35, "click ST_Next");
  player.at(won + 40, "wait TUTORIALMENU");
  player.at(won + 60, "menu " + file("shown.txt").string());
  player.at(won + 60, "counter TIME " + file("time_before.txt").string());
  player.at(won + 80, "menu " + file("still_shown.txt").string());
  player.at(won + 80, "counter TIME " + file("time_after.txt").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  EXPECT_EQ(firstLine("shown.txt"), "TUTORIALMENU");
  EXPECT_EQ(firstLine("still_shown.txt"), "TUTORIALMENU");
  EXPECT_FALSE(firstLine("time_before.txt").empty());
  EXPECT_EQ(firstLine("time_before.txt"), firstLine("time_after.txt"));
}

}  // namespace
