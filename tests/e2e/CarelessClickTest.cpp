// A careless click, as a player makes it and sees it: on a day of the story
// it costs three seconds of the clock, in Survival fifty points, and the
// price shows where the player looks. A small plate with the price rises
// from under the clock's (or the score's) plate, which blushes red, and both
// are gone a few seconds later. The runs count a fixed time per step, so the
// items are where the clicks go on every machine.

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/e2e/StoryLevelPlayer.h>

namespace careless_click_test {
namespace {

using namespace e2e_test;

// Where the price appears: under the plate whose counter pays it.
struct PriceArea {
  int left;
  int right;
};
constexpr PriceArea kUnderTheClock{54, 214};
constexpr PriceArea kUnderTheScore{432, 592};

// Red pixels (red well above green) under a plate, where the price's
// plate shows it, above the level's belts.
int redUnder(const Image& image, PriceArea area) {
  int red = 0;
  for (int y = 66; y < 100; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      red += static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>((pixel >> 8) & 0xFF) > 60;
    }
  }
  return red;
}

// How much redder than green a plate is at a place without text.
int blush(const Image& image, int x, int y) {
  const std::uint32_t colour = patchColour(image, x, y);
  return static_cast<int>((colour >> 16) & 0xFF) - static_cast<int>((colour >> 8) & 0xFF);
}

// Red pixels on the belt between two places: the items' red parts, and an
// item's picture whole while it flashes.
int redOnTheBelt(const Image& image, int left, int right) {
  int red = 0;
  for (int y = 345; y < 405; ++y) {
    for (int x = left; x < right; ++x) {
      const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      red += static_cast<int>((pixel >> 16) & 0xFF) - static_cast<int>((pixel >> 8) & 0xFF) > 60;
    }
  }
  return red;
}

// Before the careless click nothing red lies under the plate; just after
// it the price's text does and the plate blushes; later both are gone.
void expectPriceShown(const Image& before, const Image& shown, const Image& gone, PriceArea area,
                      int plateX) {
  ASSERT_EQ(before.width, 1024);
  ASSERT_EQ(shown.width, 1024);
  ASSERT_EQ(gone.width, 1024);
  EXPECT_EQ(redUnder(before, area), 0);
  EXPECT_GT(redUnder(shown, area), 40);
  EXPECT_EQ(redUnder(gone, area), 0);
  EXPECT_GT(blush(shown, plateX, 28), blush(before, plateX, 28) + 40);
  EXPECT_LT(blush(gone, plateX, 28), blush(before, plateX, 28) + 8);
}

class CarelessClick : public GameRunTest {};

// A frame shows the game some update steps after they ran, and the price
// fades on the interface's clock, which runs a step's time per step: from
// the careless click on, a step counts a millisecond, so that the frame
// captured 200 steps later shows the price 0.2 s old; then tenths again.
constexpr int kSlowSteps = 200;
void lookAtThePrice(StoryLevelPlayer& player, int click, const std::string& counter,
                    const std::string& counterFile, const std::string& shown,
                    const std::string& price, const std::string& priceFile) {
  player.at(click + 1, "fixedstep 1");
  const int look = click + 1 + kSlowSteps;
  player.at(look, "counter " + counter + " " + counterFile);
  player.at(look, "capture " + shown);
  player.at(look, "text " + price + " " + priceFile);
  player.at(look + 1, "fixedstep 100");
}

// Level 4's stamp chute, clicked at its hindmost place every 0.4 s: a stamp
// there goes into the letter parcel, and the next one, at the last click,
// finds it holding a stamp already. Between the looks at the clock 0.5 s
// passed (to a step) and the careless click took three more; "-3 s" rose
// from the clock.
TEST_F(CarelessClick, OnADayOfTheStoryThreeSecondsRiseFromTheBlushingClock) {
  writeNodeFile(saveFolder() / "profile.prf", profileWithLevels({"Level1", "Level4"}));
  StoryLevelPlayer player(townMapMarker(4));
  player.at(139, "capture " + file("before.ppm").string());
  player.clickEvery(4, 140, 176, {90, 279});
  player.at(170, "counter TIME " + file("time_before.txt").string());
  lookAtThePrice(player, 172, "TIME", file("time_after.txt").string(), file("shown.ppm").string(),
                 "I_TimeCost", file("price.txt").string());
  player.at(420, "capture " + file("gone.ppm").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  const double paid = std::stod("0" + firstLine("time_before.txt")) -
                      std::stod("0" + firstLine("time_after.txt")) - 0.5;
  EXPECT_NEAR(paid, 3.0, 0.15);
  EXPECT_EQ(firstLine("price.txt"),
            "\xE2\x88\x92"
            "3 s");
  expectPriceShown(readPpm(file("before.ppm")), readPpm(file("shown.ppm")),
                   readPpm(file("gone.ppm")), kUnderTheClock, 222);
}

// Survival: two parcels packed (200 points), then three items of the belt
// clicked 0.3 s apart. A parcel takes a letter and a stamp and leaves the
// table 0.8 s after it is full, so at least one of the three finds no room;
// with the items the random draws from seed 1 bring, the second and the
// third do: fifty points each, "-50" rising from the score after each.
TEST_F(CarelessClick, InSurvivalFiftyPointsRiseFromTheBlushingScore) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  StoryLevelPlayer player({94, 174}, 70);
  player.at(72, "seed 1");
  player.clickEvery(4, 80, 257, {200, 375});
  player.at(260, "move 1023 0");
  player.at(328, "counter SCORE " + file("score_before.txt").string());
  player.at(328, "capture " + file("before.ppm").string());
  player.clickOnce(330, {447, 375});
  player.clickOnce(333, {287, 375});
  player.clickOnce(336, {133, 375});
  lookAtThePrice(player, 336, "SCORE", file("score_after.txt").string(), file("shown.ppm").string(),
                 "I_ScoreCost", file("price.txt").string());
  player.at(580, "capture " + file("gone.ppm").string());
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  ASSERT_EQ(firstLine("score_before.txt"), "200");
  EXPECT_EQ(firstLine("score_after.txt"), "100");
  EXPECT_EQ(firstLine("price.txt"),
            "\xE2\x88\x92"
            "50");
  expectPriceShown(readPpm(file("before.ppm")), readPpm(file("shown.ppm")),
                   readPpm(file("gone.ppm")), kUnderTheScore, 600);
}

// Survival at a score of nothing. With the items the random draws from seed
// 1 bring, the belt holds a stamp, a letter and a letter: the first letter
// clicked goes onto the letter stand, the second finds no room. It flashes
// red, but nothing can be taken: the score stays, no price rises and the
// score's plate stays calm.
TEST_F(CarelessClick, InSurvivalAtNoScoreNothingIsTakenAndNoPriceShows) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  StoryLevelPlayer player({94, 174}, 70);
  player.at(72, "seed 1");
  player.at(199, "capture " + file("before.ppm").string());
  player.clickOnce(200, {385, 375});
  player.clickOnce(203, {225, 375});
  player.at(204, "fixedstep 1");
  player.at(404, "counter SCORE " + file("score_after.txt").string());
  player.at(404, "capture " + file("shown.ppm").string());
  player.at(405, "fixedstep 100");
  ASSERT_EQ(waitForEnd(start(player.script())), 0);
  const Image before = readPpm(file("before.ppm"));
  const Image shown = readPpm(file("shown.ppm"));
  ASSERT_EQ(before.width, 1024);
  ASSERT_EQ(shown.width, 1024);
  EXPECT_GT(redOnTheBelt(shown, 150, 330), redOnTheBelt(before, 150, 330) + 300)
      << "the second letter did not flash";
  EXPECT_EQ(firstLine("score_after.txt"), "0");
  EXPECT_EQ(redUnder(shown, kUnderTheScore), 0);
  EXPECT_LT(blush(shown, 600, 28), blush(before, 600, 28) + 8);
}

}  // namespace
}  // namespace careless_click_test
