// The way into the first level, by mouse: from the main menu through the
// choice of story or survival to the town map, where a locked level's
// building refuses the click and the first level's building loads Level 1
// into the in-game screen. The screens are
// checked by the menus the game reports and by a few places of their
// pictures; every step waits for its menu, never for a fixed time.

#include <cstdint>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/ScreenPlaces.h>
#include <tests/support/GoldenImage.h>

namespace {

using namespace e2e_test;

class LevelSelection : public GameRunTest {};

TEST_F(LevelSelection, TheFirstBuildingOfTheTownMapLoadsLevelOne) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  // The level view covers the 1024 x 768 screen: level pixels are screen
  // pixels. Level 2's building (top left 352 110) is locked for a new
  // profile, Level 1's (176 408) open.
  std::ostringstream script;
  script << "1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n85 click SP_Story\n"
         << "95 wait LEVELAUSWAHLMENU\n"
         << "125 capture " << file("map.ppm").string() << "\n"
         << "135 click 416 200\n"
         << "155 menu " << file("after_locked.txt").string() << "\n"
         << "165 click 240 500\n175 wait INGAMEMENU\n"
         << "205 menu " << file("after_open.txt").string() << "\n"
         << "205 capture " << file("level.ppm").string() << "\n"
         << "215 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  EXPECT_EQ(firstLine("after_locked.txt"), "LEVELAUSWAHLMENU");
  EXPECT_EQ(firstLine("after_open.txt"), "INGAMEMENU");

  const Image map = readPpm(file("map.ppm"));
  ASSERT_EQ(map.width, 1024);
  ASSERT_EQ(map.height, 768);
  expectPlaces(map, {{"Level 1's roof, open", 206, 462, 0xD6403A},
                     {"Level 2's roof, locked", 382, 164, 0xA8A2AE},
                     {"grass", 620, 700, 0x8CC276}});

  const Image level = readPpm(file("level.ppm"));
  ASSERT_EQ(level.width, 1024);
  expectPlaces(level, {{"the belt", 130, 380, 0x4C4A57},
                       {"the counter's front", 150, 720, 0xD6A877},
                       {"the packing table's rubber stamp", 592, 472, 0xD6403A}});
}

// A won day's building wears a green tick on the town map; an open one that
// is not won yet, and a locked one, wear none.
TEST_F(LevelSelection, AWonDaysBuildingWearsATick) {
  writeNodeFile(saveFolder() / "profile.prf",
                "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/>"
                "<STORY/><UNLOCKS><UNLOCK_CLASS NAME=\"LEVELS\"> \"|Level1|\" \"|Level2|\" "
                "</UNLOCK_CLASS><UNLOCK_CLASS NAME=\"TROPHIES\"> \"|Level1|\" </UNLOCK_CLASS>"
                "</UNLOCKS></PROFIL></PROFILE>");
  std::ostringstream script;
  script << "1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n85 click SP_Story\n"
         << "95 wait LEVELAUSWAHLMENU\n100 move 1023 0\n"
         << "160 capture " << file("map.ppm").string() << "\n170 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  const Image map = readPpm(file("map.ppm"));
  ASSERT_EQ(map.width, 1024);
  // The tick's badge sits on a building's top left (26 30 within its 128
  // pixels): Level 1 at 176 408, Level 2 at 352 110, Level 3 at 700 330.
  constexpr std::uint32_t kBadge = 0x5E9C4B;
  expectPlaces(map, {{"Level 1's badge", 202, 428, kBadge},
                     {"Level 1's roof, open", 206, 462, 0xD6403A},
                     {"Level 2's roof, open", 382, 164, 0x3E5C76}});
  EXPECT_NE(patchColour(map, 378, 128), kBadge) << "Level 2 is open, not won";
  EXPECT_NE(patchColour(map, 726, 348), kBadge) << "Level 3 is locked";
}

// A house of the town map names its day when the mouse rests on it: the
// tooltip's light panel below right of the pointer, over Level 1's house
// and over the survival depot; resting on bare grass shows none.
TEST_F(LevelSelection, AHouseShowsItsNameWhenTheMouseRestsOnIt) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  struct Rest {
    const char* where;
    const char* picture;
    int x, y;
    bool named;
  };
  const Rest rests[] = {{"Level 1's house", "house.ppm", 236, 470, true},
                        {"the depot", "depot.ppm", 90, 150, true},
                        {"the grass", "grass.ppm", 300, 620, false}};
  std::ostringstream script;
  script << "1 fixedstep 50\n1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n"
         << "85 click SP_Story\n95 wait LEVELAUSWAHLMENU\n";
  int step = 100;
  for (const Rest& rest : rests) {
    script << step << " move " << rest.x << ' ' << rest.y << "\n"
           << step + 60 << " capture " << file(rest.picture).string() << "\n";
    step += 70;
  }
  script << step << " close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  // The panel's colour, below its text (the panel lies 22 to the right of
  // the pointer and from 30 to 66 below it), right of where the dots of the
  // resting pointer's trail fall through it.
  constexpr std::uint32_t kTooltipPanel = 0xE3E3F0;
  for (const Rest& rest : rests) {
    const Image map = readPpm(file(rest.picture));
    ASSERT_EQ(map.width, 1024) << rest.where;
    const std::uint32_t seen = patchColour(map, rest.x + 150, rest.y + 62);
    bool panel = true;
    for (const int shift : {16, 8, 0}) {
      panel = panel && std::abs(static_cast<int>((seen >> shift) & 0xFF) -
                                static_cast<int>((kTooltipPanel >> shift) & 0xFF)) <= 8;
    }
    EXPECT_EQ(panel, rest.named) << rest.where << ": seen " << std::hex << seen;
  }
}

// Escape stops Level 1 under the pause menu: a click on the packing table
// does nothing there, and once the player plays on the same click marks it.
// The HUD's pause button opens the same menu, and its button plays on.
TEST_F(LevelSelection, ThePauseMenuHoldsTheLevelsClicksUntilThePlayerPlaysOn) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  constexpr int kEscape = 1;
  const std::string table = "420 560";  // under the pause card, not on a button
  std::ostringstream script;
  script << "1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n85 click SP_Story\n"
         << "95 wait LEVELAUSWAHLMENU\n"
         << "125 click 240 500\n135 wait INGAMEMENU\n"
         << "145 move " << table << "\n"
         << "225 capture " << file("before.ppm").string() << "\n"
         << "235 keydown " << kEscape << "\n237 keyup " << kEscape << "\n245 wait PAUSEMENU\n"
         << "305 click " << table << "\n"
         << "325 menu " << file("paused.txt").string() << "\n"
         << "335 keydown " << kEscape << "\n337 keyup " << kEscape << "\n345 wait INGAMEMENU\n"
         << "405 capture " << file("resumed.ppm").string() << "\n"
         << "415 click " << table << "\n"
         << "445 capture " << file("marked.ppm").string() << "\n"
         << "455 click I_Pause\n465 wait PAUSEMENU\n"
         << "525 menu " << file("button.txt").string() << "\n"
         << "535 click PA_Resume\n545 wait INGAMEMENU\n"
         << "605 menu " << file("played_on.txt").string() << "\n"
         << "615 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  EXPECT_EQ(firstLine("paused.txt"), "PAUSEMENU");
  EXPECT_EQ(firstLine("button.txt"), "PAUSEMENU");
  EXPECT_EQ(firstLine("played_on.txt"), "INGAMEMENU");

  // The table under the mouse, lit up, before the pause and after it: the
  // click in the pause did not mark it; the click after it did.
  const std::uint32_t before = patchColour(readPpm(file("before.ppm")), 600, 515);
  const Image resumed = readPpm(file("resumed.ppm"));
  ASSERT_EQ(resumed.width, 1024);
  expectPlaces(resumed, {{"the table, not marked", 600, 515, before}});
  const std::uint32_t marked = patchColour(readPpm(file("marked.ppm")), 600, 515);
  EXPECT_NE(marked, before) << "marked: " << std::hex << marked;
}

// The town map as a player first sees it, the mouse in the top right corner
// and its trail gone: the golden picture, each channel within 8 (the map
// has no moving parts; the tolerance is for rounding in the blends).
TEST_F(LevelSelection, TheTownMapLooksAsDrawn) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  std::ostringstream script;
  script << "1 wait HAUPTMENU\n20 click H_Start\n25 wait SPIELARTMENU\n85 click SP_Story\n"
         << "95 wait LEVELAUSWAHLMENU\n100 move 1023 0\n"
         << "220 capture " << file("map.ppm").string() << "\n230 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  EXPECT_TRUE(testing_support::matchesGolden(picture(readPpm(file("map.ppm"))),
                                             ZELVO_TEST_DATA "/town_map.png", 8, false));
}

}  // namespace
