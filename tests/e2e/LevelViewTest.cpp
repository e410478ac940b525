// Level 1's view as a player sees it: on the 4:3 screen the level fills
// it, pixel for pixel as drawn (a golden picture). The run counts a fixed
// time per step, so the belt's items stand where they stood when the
// golden was made.

#include <sstream>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/support/GoldenImage.h>

namespace {

using namespace e2e_test;

class LevelView : public GameRunTest {};

// Items ride on the belt and the clock has run a few seconds. What a frame
// shows must not depend on how busy the machine is: the game time stands
// still while the click into the level waits for the program (a step does
// not count while input waits, though the game updates on) and before the
// capture (which shows the last frame drawn, however many updates a busy
// machine ran since); the random draws start afresh once the level runs
// (the cursor trail draws as many as frames were drawn). The mouse stays
// where the click left it, over the franking machine.
TEST_F(LevelView, LevelOneLooksAsDrawn) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  std::ostringstream script;
  script << "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
         << "45 click SP_Story\n50 wait LEVELAUSWAHLMENU\n55 hold\n60 click 240 500\n"
         << "100 wait INGAMEMENU\n130 seed 1\n130 resume\n250 hold\n"
         << "260 capture " << file("level.ppm").string() << "\n270 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  const Image level = readPpm(file("level.ppm"));
  ASSERT_EQ(level.width, 1024);
  ASSERT_EQ(level.height, 768);
  EXPECT_TRUE(
      testing_support::matchesGolden(picture(level), ZELVO_TEST_DATA "/level_one.png", 8, false));
}

}  // namespace
