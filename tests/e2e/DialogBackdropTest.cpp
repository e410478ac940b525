// The dialogs stand over their own screen, as a player sees them: the lost
// day's card over the level that ended, standing still under the veil, the
// question before a deletion and the new profile's card over the profiles,
// and a new highscore's card over the highscores' board. Each is checked at
// a few places outside its card, which show the screen under it through the
// veil.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace dialog_backdrop_test {
namespace {

using namespace e2e_test;

// The number of pixels two frames differ in left of the dialogs' cards.
std::size_t changesBesideTheCard(const Image& a, const Image& b) {
  std::size_t count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < 180; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * a.width + x;
      count += a.pixels[at] != b.pixels[at] ? 1 : 0;
    }
  }
  return count;
}

// True when the two colours differ by more than 24 in some channel.
bool differ(std::uint32_t a, std::uint32_t b) {
  for (const int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) >
        24) {
      return true;
    }
  }
  return false;
}

class DialogBackdrop : public GameRunTest {
 protected:
  // The profiles' button `button` opens its card (the menu `menu`) over the
  // profiles: their list, the board's edge and its back button, the sky
  // behind it show through the veil; Escape leaves the profiles as they
  // were.
  void expectCardOverTheProfiles(const std::string& button, const std::string& menu) {
    writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
    constexpr int kEscape = 1;
    std::ostringstream script;
    script << "1 wait HAUPTMENU\n20 click H_Profil\n25 wait PROFILMENU\n"
           << "85 move 1023 767\n175 capture " << file("profiles.ppm").string() << "\n"
           << "180 click " << button << "\n185 wait " << menu << "\n"
           << "245 move 1023 767\n335 capture " << file("asked.ppm").string() << "\n"
           << "340 keydown " << kEscape << "\n342 keyup " << kEscape << "\n"
           << "345 wait PROFILMENU\n365 menu " << file("kept.txt").string() << "\n"
           << "370 close\n";
    ASSERT_EQ(waitForEnd(start(script.str())), 0);
    const Image profiles = readPpm(file("profiles.ppm"));
    const Image asked = readPpm(file("asked.ppm"));
    ASSERT_EQ(profiles.width, 1024);
    ASSERT_EQ(asked.width, 1024);
    expectVeiled(profiles, asked,
                 {{"the list", 150, 450},
                  {"the board's edge", 60, 400},
                  {"the back button", 760, 670},
                  {"the sky", 20, 20}});
    EXPECT_EQ(firstLine("kept.txt"), "PROFILMENU");
  }
};

// Nobody packs in Level 1: a second a step, its three minutes run out into
// the lost day's card. Under it the level shows through the veil (its wall
// and counter, which no item passes), standing: the belt moved nothing ten
// steps later. The card names what the day asked for; the town map then
// takes the level's place. A frame shows the game some steps after they
// ran, so each picture is taken well after what it shows came.
TEST_F(DialogBackdrop, TheLostDayStandsUnderItsCardUntilTheTownMapComes) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  std::ostringstream script;
  script << "1 fixedstep 100\n"
         << wayToTheTownMap(1) << "60 click 240 500\n100 wait INGAMEMENU\n"
         << "101 move 1023 0\n140 capture " << file("play.ppm").string() << "\n"
         << "142 fixedstep 1000\n150 wait AUSWERTUNGMENU_LOSE\n"
         << "190 capture " << file("lost.ppm").string() << "\n"
         << "190 text AL_Text " << file("lost.txt").string() << "\n"
         << "200 capture " << file("still.ppm").string() << "\n"
         << "210 click AL_ToMap\n215 wait LEVELAUSWAHLMENU\n"
         << "220 move 1023 0\n260 capture " << file("map.ppm").string() << "\n"
         << "270 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  const Image play = readPpm(file("play.ppm"));
  const Image lost = readPpm(file("lost.ppm"));
  ASSERT_EQ(play.width, 1024);
  ASSERT_EQ(lost.width, 1024);
  expectVeiled(play, lost,
               {{"the wall", 60, 300}, {"the counter", 100, 700}, {"the counter", 900, 650}});
  EXPECT_EQ(changesBesideTheCard(lost, readPpm(file("still.ppm"))), 0u);
  EXPECT_EQ(firstLine("lost.txt"),
            "Your customer got 0 of her 10 letters today. Try it once more!");
  const Image map = readPpm(file("map.ppm"));
  ASSERT_EQ(map.width, 1024);
  EXPECT_TRUE(differ(patchColour(map, 60, 300), veiled(patchColour(play, 60, 300))));
}

TEST_F(DialogBackdrop, TheQuestionBeforeADeletionStandsOverTheProfiles) {
  expectCardOverTheProfiles("P_DELButton", "DELETEPROFILMENU");
}

TEST_F(DialogBackdrop, TheNewProfileCardStandsOverTheProfiles) {
  expectCardOverTheProfiles("P_NEUButton", "NEUESPROFIL");
}

// Survival from the town map's depot: two letters handed over (200
// points), then the customers leave; the score beats the lowest of a table
// of small scores. "New highscore!" then stands over the highscores' board
// (the sky, the board's edge, the ledger's margin and the back button show
// through the veil), which comes again without the veil once the name is
// given.
TEST_F(DialogBackdrop, TheNewHighscoreCardStandsOverTheBoard) {
  std::string table;
  for (int place = 1; place <= 10; ++place) {
    table += "<HIGHSCORE NAME=\"Post" + std::to_string(place) + "\" WERT=\"" +
             std::to_string(11 - place) + "\"/>";
  }
  writeNodeFile(saveFolder() / "profile.prf",
                "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/>"
                "<STORY/></PROFIL>" +
                    table + "</PROFILE>");
  StoryLevelPlayer player({94, 174}, 70);
  player.clickEvery(4, 80, 256, {200, 375});
  player.at(270, "fixedstep 500");
  const int end = player.waitAtTheEnd("AUSWERTUNGMENU_SURVIVAL", {});
  player.at(end + 10, "click AS_Back");
  player.at(end + 20, "wait NEUERHIGHSCORE");
  player.at(end + 25, "move 1023 0");
  player.at(end + 60, "capture " + file("card.ppm").string());
  player.at(end + 70, "click NH_OKButton");
  player.at(end + 80, "wait HIGHSCOREMENU");
  player.at(end + 85, "move 1023 0");
  player.at(end + 120, "capture " + file("board.ppm").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  const Image card = readPpm(file("card.ppm"));
  const Image board = readPpm(file("board.ppm"));
  ASSERT_EQ(card.width, 1024);
  ASSERT_EQ(board.width, 1024);
  expectVeiled(board, card,
               {{"the sky", 20, 20},
                {"the board's edge", 60, 400},
                {"the ledger's margin", 200, 160},
                {"the back button", 400, 668}});
}

}  // namespace
}  // namespace dialog_backdrop_test
