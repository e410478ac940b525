// Level 1 played by mouse: from the main menu into the first level, where
// letters and stamps ride in on the belt; a click on each packs them into
// the parcel on the table, which is delivered and counts. The run counts a
// fixed time per step, so the items are where the clicks go on every
// machine; the counters are read from the game as the script goes, and
// the HUD's score plate is looked at before and after.

#include <cstdint>
#include <sstream>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>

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
  // The packed parcel leaves the table 0.8 s later and counts.
  std::ostringstream script;
  script << "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n30 wait LEVELAUSWAHLMENU\n"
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
  EXPECT_EQ(firstLine("score_after.txt"), "10");
  EXPECT_EQ(firstLine("letters_after.txt"), "1");
  // The HUD shows it: "10" takes more ink than "0".
  const Image before = readPpm(file("before.ppm"));
  const Image after = readPpm(file("after.ppm"));
  ASSERT_EQ(before.width, 1024);
  ASSERT_EQ(after.width, 1024);
  EXPECT_GT(inkOnScorePlate(after), inkOnScorePlate(before));
}

}  // namespace
