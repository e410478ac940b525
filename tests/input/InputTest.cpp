/*
 * Drives one binding by hand: the tests write key, button and axis values into a plain state
 * block, advance a manual clock and let the binding look again. The binding reads the state and
 * timer handed to its constructor, and reports through signals, which a recorder turns into
 * strings, and through a history of activation records. The clock has to be installed before the
 * timer's first update.
 */
#include <core/PerfTimer.h>
#include <input/Input.h>
#include <tests/input/InputFixture.h>

namespace input_test {
namespace {

using Events = std::vector<std::string>;

struct BindingRecorder : sigslot::has_slots<> {
  void listen(Zelvo::Input& input) {
    input.started.connect(this, &BindingRecorder::started);
    input.continued.connect(this, &BindingRecorder::continued);
    input.ended.connect(this, &BindingRecorder::ended);
  }
  void started(Zelvo::Input&) { events.push_back("started"); }
  void continued(Zelvo::Input&) { events.push_back("continued"); }
  void ended(Zelvo::Input&) { events.push_back("ended"); }
  Events events;
};

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    engine();
    platform::win32::setClock(&clock);
    timer.update();
    binding = new Zelvo::Input(L"TEST", state, timer);
    recorder.listen(*binding);
  }
  void TearDown() override {
    binding->release();
    setConsoleOpen(false);
    // The clock is a member of the fixture, so the platform must let go of it before the fixture
    // is destroyed.
    platform::win32::setClock(nullptr);
  }
  // One update step `ms` after the previous one.
  void step(int ms) {
    // The clock moves first, the timer reads it, and the binding runs last; in another order the
    // step would work with the old time.
    clock.advance(std::chrono::milliseconds(ms));
    timer.update();
    binding->update(Zelvo::InputKind::All);
  }

  platform::win32::ManualClock clock{std::chrono::seconds(50)};
  Zelvo::PerfTimer timer{false};
  Zelvo::InputState state;
  Zelvo::Input* binding = nullptr;
  BindingRecorder recorder;
};

TEST_F(Binding, HeldKeyStartsContinuesAndEndsOneRecord) {
  binding->keys.push_back(0x39);
  state.keyboard.keys[0x39] = 0x80;
  step(10);
  step(20);
  step(30);
  state.keyboard.keys[0x39] = 0;
  step(40);
  EXPECT_EQ(recorder.events, (Events{"started", "continued", "continued", "ended"}));
  ASSERT_EQ(binding->getHistory().size(), 2u);
  // The key is seen down at 10, 30 and 60 ms and up at 100 ms. The duration adds the held steps,
  // 20 + 30 = 50 ms, while the ticks run on to the release, 100 - 10 = 90.
  const Zelvo::InputActivation& record = binding->current();
  EXPECT_NEAR(record.duration, 0.050, 1e-9);
  EXPECT_EQ(record.flags, 0);
  EXPECT_EQ(record.startFlags, Zelvo::InputKind::Keys);
  EXPECT_EQ(record.endTick - record.startTick, 90u);
  EXPECT_DOUBLE_EQ(record.largest, 1.0);
  EXPECT_EQ(record.owner, binding);
}

TEST_F(Binding, ControllerAxesCountBeyondTheDeadZone) {
  state.controllers.emplace_back();
  state.controllers[0].present = true;
  binding->joystickAxes.push_back({0, Zelvo::ACHSE_X});
  binding->joystickAxes.push_back({1, Zelvo::ACHSE_X});  // no such controller
  // A negative value marks a reading that must not count. The others fit a dead zone of 250 with
  // the rest stretched to 0..1 and the sign dropped: (625 - 250) / 750 = 0.5.
  const std::pair<LONG, double> cases[] = {{250, -1.0}, {-1000, 1.0}, {625, 0.5}, {-100, -1.0}};
  for (const auto& [raw, value] : cases) {
    SCOPED_TRACE(raw);
    state.controllers[0].state.lX = raw;
    step(10);
    if (value < 0) {
      EXPECT_EQ(binding->current().flags, 0);
    } else {
      EXPECT_EQ(binding->current().flags, Zelvo::InputKind::JoystickAxes);
      EXPECT_DOUBLE_EQ(binding->current().last, value);
      EXPECT_TRUE(binding->current().analog);
    }
  }
}

TEST_F(Binding, OpenConsoleSilencesOnlyKeySources) {
  binding->keys.push_back(0x39);
  binding->mouseButtons.push_back(Zelvo::MB_2);
  state.keyboard.keys[0x39] = 0x80;
  setConsoleOpen(true);
  step(10);
  EXPECT_EQ(binding->current().flags, 0);
  state.mouse.buttons[2] = 0x80;
  step(10);
  EXPECT_EQ(binding->current().flags, Zelvo::InputKind::MouseButtons);
}

TEST_F(Binding, HistoryKeepsTheLastTenActivations) {
  binding->mouseAxes.push_back(Zelvo::ACHSE_Y);
  for (int i = 1; i <= 12; ++i) {
    // Going back to zero ends the activation, so each pass makes its own record. The peaks run
    // from 0.1 to 1.2, and keeping ten leaves 0.3 at the front.
    state.mouse.rawY = -100 * i;
    step(10);
    state.mouse.rawY = 0;
    step(10);
  }
  const auto& history = binding->getHistory();
  ASSERT_EQ(history.size(), Zelvo::Input::maxHistory);
  EXPECT_NEAR(history.front().largest, 0.3, 1e-6);
  EXPECT_NEAR(history.back().largest, 1.2, 1e-6);
  EXPECT_EQ(history.back().flags, 0);
}

}  // namespace
}  // namespace input_test
