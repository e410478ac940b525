#include <platform/backend/ScanCodes.h>
#include <platform/win32/EventListeners.h>
#include <tests/input/InputFixture.h>

namespace input_test {
namespace {

using Events = std::vector<std::string>;

class KeyboardPoll : public InputTest {
 protected:
  void start(bool buffered, std::uint32_t delay = 500, std::uint32_t interval = 100) {
    settings->bufferedKeyboard = buffered;
    settings->keyboardPollInterval = 10;
    settings->keyRepeatDelay = delay;
    settings->keyRepeatInterval = interval;
    InputTest::start();
    pollAfter(10);
    recorder.take();
  }

  // Polls every 10 ms for `ms`; the milliseconds after `from` at which the
  // key was typed.
  std::vector<int> typedTimes(int ms, std::uint32_t from) {
    std::vector<int> times;
    for (int t = 0; t < ms; t += 10) {
      pollAfter(10);
      for (const std::string& event : recorder.take()) {
        if (event.rfind("typed", 0) == 0) {
          times.push_back(static_cast<int>(GetTickCount() - from));
        }
      }
    }
    return times;
  }
};

TEST_F(KeyboardPoll, BufferedPressAndReleaseBetweenPollsComeInOrder) {
  start(true);
  key(DIK_A, true);
  key(DIK_A, false);
  pollAfter(10);
  EXPECT_EQ(recorder.take(), (Events{"always 30", "pressed 30", "typed 30", "released 30"}));
  EXPECT_EQ(keys().pressed[DIK_A], 0);
  key(DIK_B, true);
  pollAfter(10);
  EXPECT_EQ(recorder.take(), (Events{"always 48", "pressed 48", "typed 48", "held 48"}));
  EXPECT_EQ(keys().pressed[DIK_B], 1);
  pollAfter(10);
  EXPECT_EQ(recorder.take(), (Events{"held 48"}));
  EXPECT_EQ(keys().pressed[DIK_B], 0);
}

// The device stamps a press when the poll takes it from the window system,
// which may be a tick after the moment the poll began (a busy machine). The
// press is typed once, not taken for a repeat due long ago.
TEST_F(KeyboardPoll, APressStampedAfterThePollBeganIsTypedOnce) {
  start(true);
  key(DIK_A, true);
  advance(11);
  platform::win32::pumpBackendEvents();
  advance(-1);
  input->update();
  EXPECT_EQ(recorder.take(), (Events{"always 30", "pressed 30", "typed 30", "held 30"}));
  pollAfter(10);
  EXPECT_EQ(recorder.take(), (Events{"held 30"}));
}

TEST_F(KeyboardPoll, ImmediatePressAndReleaseBetweenPollsIsNotSeen) {
  start(false);
  key(DIK_A, true);
  key(DIK_A, false);
  pollAfter(10);
  EXPECT_TRUE(recorder.take().empty());
  key(DIK_A, true);
  pollAfter(10);
  EXPECT_EQ(recorder.take(), (Events{"always 30", "pressed 30", "typed 30", "held 30"}));
  key(DIK_A, false);
  pollAfter(10);
  EXPECT_EQ(recorder.take(), (Events{"released 30"}));
}

// Repeats fall on poll times: the first at least the delay after the press,
// then at least the interval apart; a delay of 0 repeats at the press.
TEST_F(KeyboardPoll, RepeatsFollowDelayAndIntervalOnPollTimes) {
  struct Case {
    bool buffered;
    std::uint32_t delay, interval;
    std::vector<int> typed;  // ms after the press
  };
  const Case cases[] = {
      {true, 500, 100, {0, 500, 600, 700}},
      {false, 500, 100, {0, 500, 600, 700}},
      {true, 0, 100, {0, 0, 100, 200, 300, 400, 500, 600, 700}},
      {false, 250, 45, {0, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buffered << " " << c.delay << "/" << c.interval);
    TearDown();
    SetUp();
    start(c.buffered, c.delay, c.interval);
    key(DIK_Q, true);
    const std::uint32_t press = GetTickCount() + 10;
    EXPECT_EQ(typedTimes(710, press), c.typed);
  }
}

TEST_F(KeyboardPoll, PollSoonerThanItsIntervalDoesNothing) {
  start(true);
  key(DIK_A, true);
  pollAfter(9);
  EXPECT_TRUE(recorder.take().empty());
  pollAfter(1);
  EXPECT_EQ(recorder.take().size(), 4u);
}

// With the console open only typed-always fires, but the state and the
// pressed flag follow the keys.
TEST_F(KeyboardPoll, OpenConsoleLetsOnlyTypedAlwaysThrough) {
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered);
    TearDown();
    SetUp();
    start(buffered, 20, 20);
    setConsoleOpen(true);
    key(DIK_A, true);
    pollAfter(10);
    EXPECT_EQ(recorder.take(), (Events{"always 30"}));
    EXPECT_EQ(keys().pressed[DIK_A], 1);
    pollAfter(10);
    pollAfter(10);
    EXPECT_EQ(recorder.take(), (Events{"always 30"}));
    key(DIK_A, false);
    pollAfter(10);
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_FALSE(keys().isKeyDown(DIK_A, true));
  }
}

TEST_F(KeyboardPoll, BufferedBurstIsDeliveredEightEventsPerPoll) {
  start(true);
  for (int i = 0; i < 10; ++i) {
    key(DIK_Q + i, true);
    key(DIK_Q + i, false);
  }
  std::vector<std::size_t> releasesPerPoll;
  for (int poll = 0; poll < 3; ++poll) {
    pollAfter(10);
    const Events events = recorder.take();
    releasesPerPoll.push_back(std::count_if(events.begin(), events.end(), [](const std::string& e) {
      return e.rfind("released", 0) == 0;
    }));
  }
  EXPECT_EQ(releasesPerPoll, (std::vector<std::size_t>{4, 4, 2}));
}

// A key let go while the window is in the background is never reported by
// the device; once the keyboard cannot be read, every key counts as up, so
// nothing stays down and repeats.
TEST_F(KeyboardPoll, LosingTheFocusReleasesHeldKeys) {
  for (bool buffered : {true, false}) {
    SCOPED_TRACE(buffered);
    TearDown();
    SetUp();
    start(buffered, 50, 50);
    key(DIK_LMENU, true);
    pollAfter(10);
    recorder.take();
    SetFocus(nullptr);
    pollAfter(10);
    EXPECT_EQ(recorder.take(), (Events{"released 56"}));
    EXPECT_FALSE(keys().isKeyDown(DIK_LMENU, true));
    for (int i = 0; i < 10; ++i) {
      pollAfter(10);
    }
    EXPECT_TRUE(recorder.take().empty());
  }
}

}  // namespace
}  // namespace input_test
