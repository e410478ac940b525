/*
 * Checks in one table how a window's client rectangle is moved or shrunk so that its borders also
 * stay on the usable area.
 */
#include <gtest/gtest.h>

#include <platform/backend/WindowPlacement.h>

namespace {

using platform::backend::DisplayRect;
using platform::backend::FrameBorders;
using platform::backend::placeInside;

TEST(WindowPlacement, KeepsTheFramedWindowInsideTheUsableArea) {
  // The borders are 26 above and 3 on the other sides. A 1920 x 1080 client therefore shrinks to
  // 1920 - 3 - 3 = 1914 by 1080 - 26 - 3 = 1051, and a 640 wide one ends up at x = 1920 - 3 - 640
  // = 1277.
  const FrameBorders frame{26, 3, 3, 3};
  const DisplayRect desktop{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    DisplayRect client, usable, expected;
  } const cases[] = {
      {"fits: unchanged", {100, 100, 1024, 768}, desktop, {100, 100, 1024, 768}},
      {"desktop-sized: shrunk and moved in", {3, 26, 1920, 1080}, desktop, {3, 26, 1914, 1051}},
      {"off the right: moved left", {1500, 100, 640, 480}, desktop, {1277, 100, 640, 480}},
      {"above a top panel: moved down", {0, 0, 640, 480}, {0, 30, 1920, 1050}, {3, 56, 640, 480}},
      {"no usable area known: unchanged", {5, 5, 640, 480}, {0, 0, 0, 0}, {5, 5, 640, 480}},
  };
  for (const Case& c : cases) {
    const DisplayRect placed = placeInside(c.client, frame, c.usable);
    EXPECT_EQ(placed.x, c.expected.x) << c.what;
    EXPECT_EQ(placed.y, c.expected.y) << c.what;
    EXPECT_EQ(placed.width, c.expected.width) << c.what;
    EXPECT_EQ(placed.height, c.expected.height) << c.what;
  }
}

}  // namespace
