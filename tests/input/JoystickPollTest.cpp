/*
 * Polls a game controller that exists only in the test backend. A test attaches the pad, starts
 * the input, connects a recorder to the pad's signals, then sets raw axis and button values and
 * polls. The recorder writes each signal as a word and a number, so one comparison checks which
 * signals came and in what order.
 */
#include <tests/input/InputFixture.h>

namespace input_test {
namespace {

using Events = std::vector<std::string>;

struct JoystickRecorder : sigslot::has_slots<> {
  void listen(Zelvo::JoystickState& joystick) {
    joystick.axisMoved.connect(this, &JoystickRecorder::axis);
    joystick.buttonHeld.connect(this, &JoystickRecorder::held);
    joystick.buttonPressed.connect(this, &JoystickRecorder::pressed);
    joystick.buttonReleased.connect(this, &JoystickRecorder::released);
  }
  void axis(Zelvo::JoystickState&, const Zelvo::ZelvoAchse& a) { note("axis", a); }
  void held(Zelvo::JoystickState&, const int& b) { note("held", b); }
  void pressed(Zelvo::JoystickState&, const int& b) { note("pressed", b); }
  void released(Zelvo::JoystickState&, const int& b) { note("released", b); }
  void note(const char* what, int value) {
    events.push_back(std::string(what) + " " + std::to_string(value));
  }
  Events take() {
    Events taken;
    // Swapping leaves the recorder empty, so the next poll's list holds nothing from this one.
    taken.swap(events);
    return taken;
  }
  Events events;
};

class JoystickPoll : public InputTest {
 protected:
  void attach() {
    platform::backend::ControllerInfo pad;
    pad.id = 7;
    pad.name = "Pad";
    pad.axes = 6;
    pad.buttons = 4;
    backend->attachController(pad);
  }
  void set(std::vector<int> axes, std::vector<std::uint8_t> buttons) {
    platform::backend::ControllerState state;
    state.axes = std::move(axes);
    state.buttons = std::move(buttons);
    // The 7 is the id given to the pad in attach(); the values are set for the controller of that
    // id.
    backend->setControllerState(7, state);
  }
  Events poll() {
    input->updateJoysticks();
    return joystick.take();
  }
  JoystickRecorder joystick;
};

TEST_F(JoystickPoll, ButtonsReportEdgesAndHeldAxesReportEveryPoll) {
  attach();
  // The pad is plugged in before the start, and the list is expected to hold it without any poll.
  start();
  ASSERT_EQ(input->inputState().controllers.size(), 1u);
  Zelvo::JoystickState& pad = input->inputState().controllers[0];
  EXPECT_TRUE(pad.present);
  EXPECT_EQ(pad.name, L"Pad");
  joystick.listen(pad);
  poll();                       // acquires
  EXPECT_TRUE(poll().empty());  // at rest
  set({32767, 0, 0, 0, 0, -32768}, {0, 1, 0, 0});
  // The first axis at its positive end reports its positive half, 1, and the whole axis, 2; the
  // sixth at its negative end reports 15 and 17. Nothing moves before the next poll, yet the axes
  // and "held" come again and "pressed" does not.
  EXPECT_EQ(poll(), (Events{"pressed 1", "held 1", "axis 1", "axis 2", "axis 15", "axis 17"}));
  EXPECT_EQ(poll(), (Events{"held 1", "axis 1", "axis 2", "axis 15", "axis 17"}));
  set({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(poll(), (Events{"released 1"}));
  EXPECT_FLOAT_EQ(pad.getAxis(Zelvo::ACHSE_X), 0.0f);
}

TEST_F(JoystickPoll, NoControllerLeavesTheListsEmpty) {
  start();
  EXPECT_TRUE(input->inputState().controllers.empty());
  EXPECT_TRUE(poll().empty());
}

}  // namespace
}  // namespace input_test
