#include <cstdint>

#include <gtest/gtest.h>

#include <platform/backend/Letterbox.h>

namespace {

using platform::backend::fitFrame;
using platform::backend::Letterbox;

TEST(Letterbox, KeepsTheFramesShapeAndCentresIt) {
  struct Case {
    const char* what;
    int frameWidth, frameHeight, areaWidth, areaHeight;
    int x, y, width, height;
  } const cases[] = {
      {"4:3 on 16:9: bars left and right", 1024, 768, 1920, 1080, 240, 0, 1440, 1080},
      {"4:3 on 5:4: bars above and below", 1024, 768, 1280, 1024, 0, 32, 1280, 960},
      {"same shape fills the area", 800, 600, 1600, 1200, 0, 0, 1600, 1200},
      {"smaller area scales down", 1024, 768, 512, 512, 0, 64, 512, 384},
      {"no frame: the whole area", 0, 0, 640, 480, 0, 0, 640, 480},
  };
  for (const Case& c : cases) {
    const Letterbox box = fitFrame(c.frameWidth, c.frameHeight, c.areaWidth, c.areaHeight);
    EXPECT_EQ(box.picture.x, c.x) << c.what;
    EXPECT_EQ(box.picture.y, c.y) << c.what;
    EXPECT_EQ(box.picture.width, c.width) << c.what;
    EXPECT_EQ(box.picture.height, c.height) << c.what;
  }
}

TEST(Letterbox, MapsAreaPositionsToFramePixelsAndBarsToTheEdge) {
  const Letterbox box = fitFrame(1024, 768, 1920, 1080);
  struct Case {
    int x, y, frameX, frameY;
  } const cases[] = {
      {240, 0, 0, 0},           // the picture's corner
      {960, 540, 512, 384},     // the middle
      {1679, 1079, 1023, 767},  // the last pixel
      {10, 500, 0, 355},        // on the left bar
      {1900, 500, 1023, 355},   // on the right bar
  };
  for (const Case& c : cases) {
    int x = c.x;
    int y = c.y;
    box.toFrame(x, y);
    EXPECT_EQ(x, c.frameX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.frameY) << c.x << "," << c.y;
  }
}

// Bars beside the picture take the mean of the edges they lie beside.
TEST(Letterbox, BarsTakeTheMeanColourOfTheEdgesBesideThem) {
  // 4 x 2 frame: left column red and blue, right column green, the middle
  // grey; top row black, bottom row white.
  const std::uint32_t frame[] = {0xFFFF0000, 0xFF000000, 0xFF000000, 0xFF00FF00,
                                 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF00FF00};
  EXPECT_EQ(platform::backend::barColour(fitFrame(4, 2, 16, 4), frame, 16), 0xFF3F7F3Fu);
  EXPECT_EQ(platform::backend::barColour(fitFrame(4, 2, 4, 8), frame, 16), 0xFF5F7F5Fu);
}

}  // namespace
