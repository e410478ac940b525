/*
 * Follows mouse input from its source to the recorded signals, once through window messages and
 * once through the DirectInput device. Tests send messages or inject backend events, let time pass
 * and poll, then compare the signals and the position fields. Settings are read at the start, so a
 * test must change them before calling start(). The position is kept in three forms: abs stays on
 * the screen, rel is its share of the size from 0 to 1, and free may leave the screen.
 */
#include <tests/input/InputFixture.h>

namespace input_test {
namespace {

using Events = std::vector<std::string>;

class MessageMouse : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    settings->useWindowMessages = true;
    settings->mousePollInterval = 10;
    // The settings above must be in place before this call, which hands them to the input.
    start();
  }
  Events pollEvents() {
    pollAfter(10);
    return recorder.take();
  }
};

// Axis values: 0 X-, 1 X+, 2 X, 3 Y-, 4 Y+, 5 Y, 18 W-, 19 W+, 20 W.
TEST_F(MessageMouse, MovesReportEachChangedAxisAndStayOnTheScreen) {
  // The position starts at 0, so this is a move of 100 and 50, and both axes report their positive
  // half and the whole.
  message(WM_MOUSEMOVE, 0, point(100, 50));
  EXPECT_EQ(pollEvents(), (Events{"axis 1", "axis 2", "axis 4", "axis 5"}));
  message(WM_MOUSEMOVE, 0, point(100, 50));
  EXPECT_TRUE(pollEvents().empty());
  message(WM_MOUSEMOVE, 0, point(40, 50));
  EXPECT_EQ(pollEvents(), (Events{"axis 0", "axis 2"}));
  EXPECT_FLOAT_EQ(mouse().deltaX, -60.0f);
  EXPECT_EQ(mouse().rawX, -60);
  EXPECT_FLOAT_EQ(mouse().relX, 40.0f / screenWidth());

  message(WM_MOUSEMOVE, 0, point(-5, 50));
  pollEvents();
  EXPECT_FLOAT_EQ(mouse().absX, 0.0f);
  EXPECT_FLOAT_EQ(mouse().relX, 0.0f);
  EXPECT_FLOAT_EQ(mouse().freeX, -5.0f);

  // The move is measured from the clamped 0 and not from -5, which makes it 5000. The free
  // position takes the full step, the other two stop at the right edge.
  message(WM_MOUSEMOVE, 0, point(5000, 50));
  pollEvents();
  EXPECT_FLOAT_EQ(mouse().absX, screenWidth());
  EXPECT_FLOAT_EQ(mouse().relX, 1.0f);
  EXPECT_FLOAT_EQ(mouse().freeX, 4995.0f);  // moved by 5000 from the edge
}

TEST_F(MessageMouse, WheelNotchMovesNoPosition) {
  // The notch travels in the high word, 120 for one step forward. The point in the message differs
  // from the current position and still must not move it.
  message(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, point(10, 10));
  EXPECT_EQ(pollEvents(), (Events{"axis 19", "axis 20"}));
  EXPECT_EQ(mouse().rawZ, 120);
  EXPECT_FLOAT_EQ(mouse().deltaZ, 120.0f);
  // The signals number the wheel as W, 19 and 20, but its value is read through Z.
  EXPECT_FLOAT_EQ(mouse().getAxis(Zelvo::ACHSE_Z), 0.12f);
  EXPECT_FLOAT_EQ(mouse().getAxis(Zelvo::ACHSE_W), 0.0f);
  EXPECT_FLOAT_EQ(mouse().absX, 0.0f);
  // The cast to 16 bits keeps the minus sign from spreading over the bits above the high word.
  message(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint16_t>(-240)) << 16, 0);
  EXPECT_EQ(pollEvents(), (Events{"axis 18", "axis 20"}));
  // The sum is -240 and not 120 - 240 = -120, so the notch of the earlier poll is no longer in it.
  EXPECT_FLOAT_EQ(mouse().sumDeltaZ, -240.0f);
}

// Windows reports the second press of a double click as a message of its
// own; it stands for a release and a press.
TEST_F(MessageMouse, DoubleClickBecomesReleaseAndPress) {
  message(WM_LBUTTONDOWN, 0, point(10, 10));
  message(WM_LBUTTONUP, 0, point(10, 10));
  message(WM_LBUTTONDBLCLK, 0, point(10, 10));
  message(WM_LBUTTONUP, 0, point(10, 10));
  EXPECT_EQ(pollEvents(), (Events{"down 0", "up 0", "up 0", "down 0", "up 0"}));
  // The release is reported even though no press of this button came before.
  message(WM_RBUTTONDBLCLK, 0, 0);
  message(WM_MBUTTONDOWN, 0, 0);
  EXPECT_EQ(pollEvents(), (Events{"up 1", "down 1", "down 2"}));
  EXPECT_TRUE(mouse().isButtonDown(Zelvo::MB_2));
  EXPECT_TRUE(pollEvents().empty());
}

TEST_F(MessageMouse, MessagesWaitForThePollInterval) {
  // This poll fixes where the interval begins. The one after 5 ms comes too early and must leave
  // the message waiting for the one at 10 ms.
  pollAfter(10);
  message(WM_LBUTTONDOWN, 0, 0);
  pollAfter(5);
  EXPECT_TRUE(recorder.take().empty());
  pollAfter(5);
  EXPECT_EQ(recorder.take(), (Events{"down 0"}));
}

TEST_F(MessageMouse, SystemPointerHidesOverTheClientArea) {
  EXPECT_FALSE(input->isCursorHidden());
  // The pointer changes as the message arrives; no poll is needed.
  message(WM_MOUSEMOVE, 0, point(1, 1));
  EXPECT_TRUE(input->isCursorHidden());
  message(WM_MOUSEMOVE, 0, point(2, 1));
  EXPECT_TRUE(input->isCursorHidden());
  message(WM_NCMOUSEMOVE, 0, point(2, 1));
  EXPECT_FALSE(input->isCursorHidden());
}

// The mouse centred at start is the game's: its cursor is drawn there
// before the mouse first moves, so the system pointer hides until the
// mouse goes over the frame.
TEST_F(MessageMouse, CentringHandsThePointerToTheGamesCursor) {
  input->centerMouse();
  EXPECT_TRUE(input->isCursorHidden());
  message(WM_NCMOUSEMOVE, 0, point(2, 1));
  EXPECT_FALSE(input->isCursorHidden());
}

TEST_F(MessageMouse, HistoryKeepsFiveSecondsOfPolls) {
  for (int i = 0; i < 600; ++i) {
    pollAfter(10);
  }
  // 600 polls cover 6 seconds. Entries exactly 5000 ms old are kept, so there are 5000 / 10 + 1 =
  // 501.
  EXPECT_EQ(mouse().history.size(), 501u);
  EXPECT_EQ(mouse().history.back().tick - mouse().history.front().tick, 5000u);
}

using DirectInputMouse = InputTest;

TEST_F(DirectInputMouse, WindowMessagesAreIgnoredWithoutMessageMode) {
  start();
  message(WM_MOUSEMOVE, 0, point(30, 30));
  message(WM_LBUTTONDOWN, 0, point(30, 30));
  pollAfter(20);
  EXPECT_TRUE(recorder.take().empty());
  EXPECT_FALSE(input->isCursorHidden());
}

// The device's counts are scaled by the sensitivity; with swapped buttons
// the physical right button is button 0.
TEST_F(DirectInputMouse, ImmediateCountsCarryTheSensitivity) {
  settings->mouseSensitivity = 2.0f;
  settings->swapMouse = 1;
  start();
  pollAfter(20);  // acquires the mouse
  // The first move only gives a starting point; the count is 13 - 10 = 3, and the sensitivity of 2
  // makes 6 of it.
  inject({.kind = Kind::MouseMove, .x = 10, .y = 10});
  inject({.kind = Kind::MouseMove, .x = 13, .y = 10});
  inject({.kind = Kind::MouseButtonDown, .button = 1});
  recorder.take();
  pollAfter(20);
  EXPECT_EQ(recorder.take(), (Events{"axis 1", "axis 2", "down 0"}));
  EXPECT_FLOAT_EQ(mouse().absX, 6.0f);
  // The raw fields stay as the device gave them: 3 without the sensitivity, and the button at
  // index 1 although it was reported as 0.
  EXPECT_EQ(mouse().rawX, 3);
  EXPECT_TRUE(mouse().buttons[1] & 0x80);
}

TEST_F(DirectInputMouse, BufferedEventsMoveThePosition) {
  settings->bufferedMouse = true;
  start();
  pollAfter(20);
  inject({.kind = Kind::MouseMove, .x = 10, .y = 10});
  inject({.kind = Kind::MouseMove, .x = 14, .y = 7});
  inject({.kind = Kind::MouseButtonDown, .button = 0});
  inject({.kind = Kind::MouseButtonUp, .button = 0});
  recorder.take();
  pollAfter(20);
  // Press and release fall between two polls and both arrive, because the device's events are
  // buffered. The move is 14 - 10 = 4 and 7 - 10 = -3, and the -3 survives in the free position
  // alone.
  EXPECT_EQ(recorder.take(), (Events{"axis 1", "axis 2", "axis 3", "axis 5", "down 0", "up 0"}));
  EXPECT_FLOAT_EQ(mouse().absX, 4.0f);
  EXPECT_FLOAT_EQ(mouse().absY, 0.0f);
  EXPECT_FLOAT_EQ(mouse().freeY, -3.0f);
  EXPECT_FLOAT_EQ(mouse().sumDeltaX, 4.0f);
}

TEST_F(DirectInputMouse, CentringNeedsTheSettings) {
  // The input has not been started here, so centring must leave this 7 as it is.
  mouse().absX = 7.0f;
  input->centerMouse();
  EXPECT_FLOAT_EQ(mouse().absX, 7.0f);
  start();
  input->centerMouse();
  EXPECT_FLOAT_EQ(mouse().relX, 0.5f);
  EXPECT_FLOAT_EQ(mouse().absX, static_cast<float>(window->getWidth()) / 2.0f);
  EXPECT_FLOAT_EQ(mouse().freeY, static_cast<float>(window->getHeight()) / 2.0f);
  // The DirectInput mouse leaves the system pointer alone.
  EXPECT_FALSE(input->isCursorHidden());
}

}  // namespace
}  // namespace input_test
