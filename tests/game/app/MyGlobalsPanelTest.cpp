// The game's nine-patch panels: where the parts go, which cells they come
// from, and the panel texture the sample data ships.

#include <array>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <core/GOBManager.h>
#include <core/Window.h>
#include <game/app/MyGlobals.h>
#include <graphics/BaseSprite.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <services/ServiceSet.h>
#include <tests/game/app/RecordingSprite.h>
#include <tests/graphics/HeadlessSystem.h>
#include <tests/graphics/ProgramDevice.h>

namespace {

using game_app_test::edges;
using game_app_test::Edges;
using game_app_test::RecordingSprite;

// The corner size is held to half the shorter side of the panel, rounded down, so opposite corners
// never overlap. In the 41 x 9 case the half height is 4, so the asked 30 becomes 4, and the
// centre runs from 4 to 37 across and from 4 to 5 down. A destination given backwards is put in
// order first, and a corner of 0 leaves the corner parts without area.
TEST(MyGlobalsPanel, PartsKeepTheirCornersInsideTheDestination) {
  struct Case {
    const char* name;
    RECT destination;
    int cornerSize;
    Edges topLeft, centre, bottomRight;
  };
  const Case cases[] = {
      {"corners as asked",
       {10, 20, 110, 80},
       10,
       {10, 20, 20, 30},
       {20, 30, 100, 70},
       {100, 70, 110, 80}},
      {"40 x 200 with 30 gets 20-pixel corners",
       {0, 0, 40, 200},
       30,
       {0, 0, 20, 20},
       {20, 20, 20, 180},
       {20, 180, 40, 200}},
      {"halves rounded toward zero",
       {0, 0, 41, 9},
       30,
       {0, 0, 4, 4},
       {4, 4, 37, 5},
       {37, 5, 41, 9}},
      {"given right to left, bottom to top",
       {110, 80, 10, 20},
       10,
       {10, 20, 20, 30},
       {20, 30, 100, 70},
       {100, 70, 110, 80}},
      {"corner 0: the centre covers everything",
       {10, 20, 110, 80},
       0,
       {10, 20, 10, 20},
       {10, 20, 110, 80},
       {110, 80, 110, 80}},
      // A negative corner would turn the edges inside out over the panel.
      {"a negative corner counts as 0",
       {10, 20, 110, 80},
       -5,
       {10, 20, 10, 20},
       {10, 20, 110, 80},
       {110, 80, 110, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeManagement::PanelRects parts =
        TimeManagement::panelDestinations(c.destination, c.cornerSize);
    // Parts are numbered row by row from the top left, so 0, 4 and 8 lie on the diagonal. Their
    // edges hold every grid line the other parts use.
    EXPECT_EQ(edges(parts[0]), c.topLeft);
    EXPECT_EQ(edges(parts[4]), c.centre);
    EXPECT_EQ(edges(parts[8]), c.bottomRight);
    // The rest of the grid follows from those three.
    EXPECT_EQ(edges(parts[1]), (Edges{c.topLeft[2], c.topLeft[1], c.centre[2], c.topLeft[3]}));
    EXPECT_EQ(edges(parts[5]), (Edges{c.centre[2], c.centre[1], c.bottomRight[2], c.centre[3]}));
    EXPECT_EQ(edges(parts[6]), (Edges{c.topLeft[0], c.centre[3], c.topLeft[2], c.bottomRight[3]}));
  }
}

// The three layers come from the row's cells: first layer columns 0-2,
// second 3-5, third 6-8, each stretched into place in its own colour. The
// colours and columns are given in the order first, third, second.
TEST(MyGlobalsPanel, DrawsThreeLayersFromTheirCells) {
  struct Case {
    const char* name;
    // Same order as the arguments of drawPanel, so the third layer's column stands before the
    // second's.
    int row, column1, column3, column2;
    // Listed in drawing order: first, second, third layer. Cells are 100 pixels apart and the
    // centre starts 30 pixels into its cell, so the left edge is (layer * 3 + column) * 100 + 30.
    // In the second case the third layer has column 2, which gives (6 + 2) * 100 + 30 = 830.
    long centreLeft[3];  // of the centre's source, per layer drawn
    long centreTop;
  };
  const Case cases[] = {
      {"row 1, all columns 0", 1, 0, 0, 0, {30, 330, 630}, 130},
      {"row 0, columns 1, 2 and 0", 0, 1, 2, 0, {130, 330, 830}, 30},
  };
  graphics_test::engine();
  Zelvo::ServiceSet services;
  Zelvo::Window window;
  Zelvo::EngineParams params(services, window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TimeManagement::MyGlobals globals;
    globals.postInit(params);
    RecordingSprite sprite;
    const RECT destination{10, 20, 110, 80};
    // The colour passed last belongs to the middle layer, so 0x22222222 is expected on draws 9 to
    // 17.
    globals.drawPanel(sprite, destination, 10, 0x11111111, 0x33333333, 0x22222222, c.row, c.column1,
                      c.column3, c.column2);
    // Three layers of nine parts. This has to stop the test on a mismatch, because the loops below
    // index up to draw 26.
    ASSERT_EQ(sprite.draws.size(), 27u);
    const TimeManagement::PanelRects places = TimeManagement::panelDestinations(destination, 10);
    const D3DCOLOR colours[3] = {0x11111111, 0x22222222, 0x33333333};
    for (int layer = 0; layer < 3; ++layer) {
      for (int part = 0; part < 9; ++part) {
        const RecordingSprite::Draw& draw = sprite.draws[layer * 9 + part];
        EXPECT_EQ(draw.texture, globals.getPanelTexture());
        EXPECT_EQ(draw.target, edges(places[part]));
        EXPECT_EQ(draw.colour, colours[layer]);
        EXPECT_EQ(draw.flagsX, Zelvo::SDP_SCALE);
        EXPECT_EQ(draw.flagsY, Zelvo::SDP_SCALE);
      }
      const long left = c.centreLeft[layer];
      // Source parts are 30 x 30 pixels whatever the corner size on screen; here they are drawn
      // into corners of 10.
      EXPECT_EQ(sprite.draws[layer * 9 + 4].source,
                (Edges{left, c.centreTop, left + 30, c.centreTop + 30}));
      EXPECT_EQ(sprite.draws[layer * 9].source,
                (Edges{left - 30, c.centreTop - 30, left, c.centreTop}));
    }
  }
}

// The sample data's panel texture: the game finds "RECTS" after start-up,
// large enough for the nine cells of a row.
class MyGlobalsPanelTexture : public ::testing::Test {
 protected:
  void SetUp() override { system_.enter(clock_); }
  // The textures are released while the device is still attached, and the platform is left last.
  void TearDown() override {
    Zelvo::D3DInterface::getInstance()->getTextureManager()->releaseAll();
    graphics_test::ProgramDevice::detach();
    system_.leave();
  }

  platform::win32::ManualClock clock_;
  Zelvo::Window window_;

 private:
  graphics_test::HeadlessSystem system_;
};

TEST_F(MyGlobalsPanelTexture, TheSampleTextureIsFoundAfterStartUp) {
  namespace fs = std::filesystem;
  const fs::path menu = fs::path(ZELVO_SOURCE_DIR) / "data/archive/data/Menu";
  fs::create_directories("Data/Menu");
  // copy_file throws when the target already exists, so the working folder must not hold these
  // files yet.
  for (const char* file : {"rects.tex", "rects.png"}) {
    fs::copy_file(menu / file, fs::path("Data/Menu") / file);
  }
  Zelvo::GOBManager::getInstance().createDefaultOrder(0);
  // The device has to run before postInit, since the panel texture is looked up in the device's
  // texture manager.
  ASSERT_TRUE(graphics_test::ProgramDevice::start(window_));

  Zelvo::ServiceSet services;
  Zelvo::EngineParams params(services, window_);
  TimeManagement::MyGlobals globals;
  EXPECT_TRUE(globals.postInit(params));
  Zelvo::Texture2D* texture = globals.getPanelTexture();
  ASSERT_NE(texture, nullptr);
  // The ninth cell starts at 8 * 100 = 800 and uses three parts of 30 pixels, so a row needs 890
  // pixels across and 90 down.
  EXPECT_GE(texture->getWidth(), 890u);
  EXPECT_GE(texture->getHeight(), 90u);
  Zelvo::Texture2D* managed = nullptr;
  ASSERT_TRUE(
      Zelvo::D3DInterface::getInstance()->getTextureManager()->findTexture2D(L"RECTS", managed));
  // The settings must hand out the manager's own texture, not a second copy of it.
  EXPECT_EQ(texture, managed);
}

}  // namespace
