// The pictures beside the in-game level view: each fills the band between
// the level window and the screen's edge (and far past it), scaled to the
// screen's height and pushed against the level, in the in-game screen's
// colour.

#include <gtest/gtest.h>

#include <game/app/SidePanels.h>
#include <graphics/SpriteDrawParams.h>
#include <tests/game/app/RecordingSprite.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>

namespace {

using game_app_test::Edges;
using game_app_test::RecordingSprite;

// Across, the two sides differ only in the alignment flag. The picture is pushed to the back edge
// of the left band and the front edge of the right one, which are the edges that touch the level.
constexpr DWORD kLeftFlagsX = Zelvo::SDP_STRETCH | Zelvo::SDP_ALIGN_BACK;
constexpr DWORD kRightFlagsX = Zelvo::SDP_STRETCH | Zelvo::SDP_ALIGN_FRONT;

TEST(SidePanels, EachFillsItsBandUpToTheLevelWindowAndFarPastTheScreen) {
  struct Case {
    const char* name;
    Zelvo::FloatRect menu;
    Zelvo::FloatRect level;
    Edges left;
    Edges right;
  };
  // A panel overlaps the level window by one pixel and reaches 5000 past the screen. In the 16:9
  // case the left one ends at 160 + 1 = 161, and the right one runs from 1120 - 1 = 1119 to 1280 +
  // 5000 = 6280. In the last case 239.9 is cut to 239 and gives 240, and 1920.7 is cut to 1920 and
  // gives 6920. The far left stays at -5000 although the menu starts at 0.9; cutting only after
  // the subtraction would give -4999.
  const Case cases[] = {
      {"4:3, the level fills the screen: the panels lie off it but for one pixel",
       {0, 0, 1024, 768},
       {0, 0, 1024, 768},
       {-5000, 0, 1, 768},
       {1023, 0, 6024, 768}},
      {"16:9, the level 4:3 in the middle",
       {0, 0, 1280, 720},
       {160, 0, 1120, 720},
       {-5000, 0, 161, 720},
       {1119, 0, 6280, 720}},
      {"edges cut toward zero",
       {0.9f, 10.6f, 1920.7f, 1080.5f},
       {239.9f, 10.6f, 1680.8f, 1080.5f},
       {-5000, 10, 240, 1080},
       {1679, 10, 6920, 1080}},
  };
  graphics_test::engine();
  Zelvo::Texture2D left(graphics_test::ProgramDevice::textureContext());
  Zelvo::Texture2D right(graphics_test::ProgramDevice::textureContext());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSprite sprite;
    TimeManagement::drawSidePanels(sprite, &left, &right, c.menu, c.level, 0x80FFFFFF);
    // An assertion, since the checks below index both draws.
    ASSERT_EQ(sprite.draws.size(), 2u);
    EXPECT_EQ(sprite.draws[0].texture, &left);
    EXPECT_EQ(sprite.draws[0].target, c.left);
    EXPECT_EQ(sprite.draws[0].flagsX, kLeftFlagsX);
    EXPECT_EQ(sprite.draws[1].texture, &right);
    EXPECT_EQ(sprite.draws[1].target, c.right);
    EXPECT_EQ(sprite.draws[1].flagsX, kRightFlagsX);
    for (const RecordingSprite::Draw& draw : sprite.draws) {
      EXPECT_EQ(draw.flagsY, Zelvo::SDP_STRETCH);
      EXPECT_EQ(draw.colour, 0x80FFFFFFu);
      EXPECT_EQ(draw.source, Edges{}) << "the whole picture";
    }
  }
}

// The flags tell which side was drawn, as both calls use the same picture. A null picture must
// drop its own draw and leave the other as it was.
TEST(SidePanels, AMissingPictureLeavesOnlyItsSideEmpty) {
  graphics_test::engine();
  Zelvo::Texture2D picture(graphics_test::ProgramDevice::textureContext());
  const Zelvo::FloatRect screen(0, 0, 1280, 720);
  const Zelvo::FloatRect level(160, 0, 1120, 720);
  RecordingSprite onlyRight;
  TimeManagement::drawSidePanels(onlyRight, nullptr, &picture, screen, level, 0xFFFFFFFF);
  ASSERT_EQ(onlyRight.draws.size(), 1u);
  EXPECT_EQ(onlyRight.draws[0].flagsX, kRightFlagsX);
  RecordingSprite onlyLeft;
  TimeManagement::drawSidePanels(onlyLeft, &picture, nullptr, screen, level, 0xFFFFFFFF);
  ASSERT_EQ(onlyLeft.draws.size(), 1u);
  EXPECT_EQ(onlyLeft.draws[0].flagsX, kLeftFlagsX);
}

}  // namespace
