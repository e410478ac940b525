// Level 1 played by mouse: from the main menu into the first level, where
// letters and stamps ride in on the belt; a click on each puts them onto
// the letter stand on the table, and the stamped letter is delivered and
// counts. The run counts a
// fixed time per step, so the items are where the clicks go on every
// machine; the counters are read from the game as the script goes, and
// the HUD's score plate is looked at before and after.

#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>

namespace {

using namespace e2e_test;

// Dark text pixels on the HUD's score plate (top middle of the screen).
int inkOnScorePlate(const Image& image) {
  int ink = 0;
  for (int y = 20; y < 58; ++y) {
    for (int x = 410; x < 610; ++x) {
      const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      ink += ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 200 ? 1 : 0;
    }
  }
  return ink;
}

class LevelOne : public GameRunTest {};

TEST_F(LevelOne, ALetterAndAStampClickedTogetherAreDeliveredAndScore) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  // 50 ms per step. The belt brings a letter or a stamp every 3 s from 5 s
  // into the level on, a pair at a time, from the left wall along y 375 at
  // 57 pixels a second (2.85 a step). A click's button goes down two steps
  // after its line: the first item is then at x 385, the second at 240.
  // The stamped letter leaves the table 0.8 s later and counts.
  std::ostringstream script;
  script << "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
         << "45 click SP_Story\n50 wait LEVELAUSWAHLMENU\n"
         << "60 click 240 500\n100 wait INGAMEMENU\n"
         << "150 counter SCORE " << file("score_before.txt").string() << "\n"
         << "150 capture " << file("before.ppm").string() << "\n"
         << "280 click 385 375\n"
         << "290 click 240 375\n"
         << "330 counter SCORE " << file("score_after.txt").string() << "\n"
         << "330 counter LETTERS " << file("letters_after.txt").string() << "\n"
         << "330 capture " << file("after.ppm").string() << "\n"
         << "340 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  EXPECT_EQ(firstLine("score_before.txt"), "0");
  EXPECT_EQ(firstLine("score_after.txt"), "100");
  EXPECT_EQ(firstLine("letters_after.txt"), "1");
  // The HUD shows it: "10" takes more ink than "0".
  const Image before = readPpm(file("before.ppm"));
  const Image after = readPpm(file("after.ppm"));
  ASSERT_EQ(before.width, 1024);
  ASSERT_EQ(after.width, 1024);
  EXPECT_GT(inkOnScorePlate(after), inkOnScorePlate(before));
}

// Red pixels (red well above green and blue) in a box of the frame.
int redIn(const Image& image, int left, int top, int right, int bottom) {
  int red = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      const int r = static_cast<int>((pixel >> 16) & 0xFF);
      red += r - static_cast<int>((pixel >> 8) & 0xFF) > 100 &&
             r - static_cast<int>(pixel & 0xFF) > 100;
    }
  }
  return red;
}

// The customer's bubble right of her shows what the tutorial says she waits
// for: the belt's white letter with its red stamp in the corner.
void expectStampedLetterWished(const Image& frame) {
  ASSERT_EQ(frame.width, 1024);
  expectPlaces(frame, {{"the wished letter", 870, 493, 0xFFFDF7},
                       {"the wished letter's stamp", 898, 476, 0xD6403A}});
}

// Day 1 makes what its text names. The customer wishes for a stamped
// letter; a letter and a stamp clicked on the belt (as in the test above)
// stand on the table as that letter, its stamp in the corner, before they
// go to her. Survival, in the same room, wishes for the same letter.
TEST_F(LevelOne, TheCustomerWishesForTheStampedLetterTheTableMakes) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  std::ostringstream script;
  script << "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
         << "45 click SP_Story\n50 wait LEVELAUSWAHLMENU\n"
         << "60 click 240 500\n100 wait INGAMEMENU\n"
         << "150 capture " << file("wished.ppm").string() << "\n"
         << "280 click 385 375\n"
         << "290 click 240 375\n"
         << "300 capture " << file("stamped.ppm").string() << "\n"
         << "310 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  expectStampedLetterWished(readPpm(file("wished.ppm")));
  const Image stamped = readPpm(file("stamped.ppm"));
  ASSERT_EQ(stamped.width, 1024);
  expectPlaces(stamped, {{"the letter on the table", 430, 476, 0xFFFDF7}});
  // The stamp's place on the stand, brown board inside a dashed frame until
  // the stamp covers it.
  EXPECT_GT(redIn(stamped, 452, 461, 461, 469), 30) << "no stamp in the letter's corner";
  EXPECT_EQ(redIn(readPpm(file("wished.ppm")), 452, 461, 461, 469), 0) << "a stamp before one came";

  std::ostringstream survival;
  survival << "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
           << "45 click SP_Story\n50 wait LEVELAUSWAHLMENU\n"
           << "60 click 94 174\n100 wait INGAMEMENU\n"
           << "150 capture " << file("survival.ppm").string() << "\n"
           << "160 close\n";
  ASSERT_EQ(waitForEnd(start(survival.str())), 0);
  expectStampedLetterWished(readPpm(file("survival.ppm")));
}

// A player who wants tutorials meets Level 1's at the start: its three
// pages on the tutorial note, turned by the note's "Next", while the day's
// clock stands; then the level runs, and the profile remembers the tutorial
// as seen.
TEST_F(LevelOne, TheTutorialExplainsTheLevelWhileTheClockStands) {
  writeNodeFile(saveFolder() / "profile.prf",
                "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"1\"/>"
                "<STORY> \"|STORY_1|\" </STORY>"
                "<UNLOCKS/></PROFIL></PROFILE>");
  std::ostringstream script;
  script << "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
         << "45 click SP_Story\n50 wait LEVELAUSWAHLMENU\n60 click 240 500\n"
         << "70 wait TUTORIALMENU\n"
         << "130 counter TIME " << file("time_first.txt").string() << "\n"
         << "140 click T_Next\n200 click T_Next\n"
         << "260 counter TIME " << file("time_last.txt").string() << "\n"
         << "260 menu " << file("last_page.txt").string() << "\n"
         << "270 click T_Next\n280 wait INGAMEMENU\n"
         << "380 counter TIME " << file("time_after.txt").string() << "\n"
         << "390 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  EXPECT_EQ(firstLine("last_page.txt"), "TUTORIALMENU");
  // The clock stood through the pages and runs again after them: the last
  // page goes at about step 273, and 107 steps of 50 ms are 5.35 seconds.
  const double first = std::stod(firstLine("time_first.txt"));
  EXPECT_EQ(std::stod(firstLine("time_last.txt")), first);
  EXPECT_NEAR(std::stod(firstLine("time_after.txt")), first - 5.35, 0.3);
  EXPECT_NE(readNodeFile(saveFolder() / "profile.prf").find("L1_TUTORIAL"), std::string::npos);
}

}  // namespace
