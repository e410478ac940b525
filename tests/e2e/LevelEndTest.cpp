// The ends of the game's levels, played by mouse from the main menu: the
// trophy room showing the trophies a profile won, reached from the main
// menu and from the town map. Every step waits for its menu, never for a
// fixed time; the screens are checked by a few places of their pictures.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>

namespace level_end_test {
namespace {

using namespace e2e_test;

// The mean colour of a 5 x 5 patch around (x, y), as 0xRRGGBB.
std::uint32_t meanColourAround(const Image& image, int x, int y) {
  std::uint32_t sums[3] = {0, 0, 0};
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      const std::uint32_t pixel =
          image.pixels[static_cast<std::size_t>(y + dy) * image.width + (x + dx)];
      sums[0] += (pixel >> 16) & 0xFF;
      sums[1] += (pixel >> 8) & 0xFF;
      sums[2] += pixel & 0xFF;
    }
  }
  return (sums[0] / 25) << 16 | (sums[1] / 25) << 8 | sums[2] / 25;
}

// True when every channel lies within 24 of the art's colour.
bool looksLike(std::uint32_t seen, std::uint32_t colour) {
  for (const int shift : {16, 8, 0}) {
    const int difference =
        static_cast<int>((seen >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
    if (std::abs(difference) > 24) {
      return false;
    }
  }
  return true;
}

// A profile of the tests with the given unlocks ("<UNLOCK_CLASS ...>" elements).
std::string profileWith(const std::string& unlocks, const std::string& highscores = "") {
  return "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/><STORY/>"
         "<UNLOCKS>" +
         unlocks + "</UNLOCKS></PROFIL>" + highscores + "</PROFILE>";
}

// The trophy room's cups, left to right and top to bottom, as level pixels
// of a place on the cup's bowl that neither padlock nor shine covers.
constexpr int kTrophyBowls[6][2] = {{282, 210}, {538, 210}, {794, 210},
                                    {282, 460}, {538, 460}, {794, 460}};
constexpr std::uint32_t kGold = 0xF2C230;
constexpr std::uint32_t kLockedGrey = 0xC9C4CC;

class LevelEnd : public GameRunTest {};

// Levels 1 and 3 won: their cups shine gold, the other four stand grey and
// locked. The main menu's trophy button opens the room and Back returns
// there; the town map's trophy hall opens it too, and Esc goes back to the
// map.
TEST_F(LevelEnd, TheTrophyRoomShowsTheTrophiesOfTheLevelsWon) {
  writeNodeFile(saveFolder() / "profile.prf",
                profileWith("<UNLOCK_CLASS NAME=\"LEVELS\"> \"|Level1|\" \"|Level2|\" "
                            "</UNLOCK_CLASS><UNLOCK_CLASS NAME=\"TROPHIES\"> \"|Level1|\" "
                            "\"|Level3|\" </UNLOCK_CLASS>"));
  constexpr int kEscape = 1;
  std::ostringstream script;
  script << "1 wait HAUPTMENU\n20 click H_Trophy\n25 wait TROPHYMENU\n30 move 1023 0\n"
         << "90 capture " << file("room.ppm").string() << "\n"
         << "100 click TH_Back\n110 wait HAUPTMENU\n"
         << "120 menu " << file("back.txt").string() << "\n"
         << "130 click H_Start\n135 wait SPIELARTMENU\n155 click SP_Story\n"
         << "160 wait LEVELAUSWAHLMENU\n"
         << "190 click 104 604\n200 wait TROPHYMENU\n"
         << "260 capture " << file("from_map.ppm").string() << "\n"
         << "270 keydown " << kEscape << "\n272 keyup " << kEscape << "\n280 wait LEVELAUSWAHLMENU\n"
         << "290 menu " << file("escaped.txt").string() << "\n"
         << "300 close\n";
  ASSERT_EQ(waitForEnd(start(script.str())), 0);
  EXPECT_EQ(firstLine("back.txt"), "HAUPTMENU");
  EXPECT_EQ(firstLine("escaped.txt"), "LEVELAUSWAHLMENU");

  const bool won[6] = {true, false, true, false, false, false};
  for (const char* picture : {"room.ppm", "from_map.ppm"}) {
    const Image room = readPpm(file(picture));
    ASSERT_EQ(room.width, 1024) << picture;
    ASSERT_EQ(room.height, 768) << picture;
    for (int level = 0; level < 6; ++level) {
      const std::uint32_t seen =
          meanColourAround(room, kTrophyBowls[level][0], kTrophyBowls[level][1]);
      EXPECT_TRUE(looksLike(seen, won[level] ? kGold : kLockedGrey))
          << picture << ", Level " << level + 1 << "'s cup: seen " << std::hex << seen;
    }
  }
}

}  // namespace
}  // namespace level_end_test
