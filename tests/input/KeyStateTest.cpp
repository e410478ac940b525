/*
 * Checks the state blocks for keyboard, mouse and controllers without polling a device. The tests
 * fill the raw arrays and counters directly and ask the query methods what they make of them. Two
 * things outside a block change its answers: whether the console is open, which hides keys, and
 * the swap mode in the shared input state, which exchanges mouse buttons. Tests that change these
 * put them back, or later ones would see them.
 */
#include <gtest/gtest.h>

#include <input/InputState.h>
#include <input/JoystickState.h>
#include <input/KeyState.h>
#include <input/MouseState.h>
#include <tests/input/InputFixture.h>

namespace input_test {
namespace {

constexpr unsigned char kA = 0x1E;
constexpr unsigned char kB = 0x30;
constexpr unsigned char kC = 0x2E;

TEST(KeyState, CombinationsNeedEveryListedKeyAndWithExactNoOther) {
  engine();
  struct Case {
    const char* name;
    std::vector<unsigned char> down;
    std::vector<unsigned char> combo;
    bool exact;
    bool expected;
  };
  // An exact match also fails on a repeated entry: {kA, kA} lists two keys while one is down.
  // Without exact, further keys do not matter, and an empty list is met by any state.
  const Case cases[] = {
      {"empty list, nothing down, exact", {}, {}, true, true},
      {"empty list, a key down", {kA}, {}, false, true},
      {"empty list, a key down, exact", {kA}, {}, true, false},
      {"both down", {kA, kB}, {kA, kB}, false, true},
      {"one missing", {kA}, {kA, kB}, false, false},
      {"extra key down", {kA, kB, kC}, {kA, kB}, false, true},
      {"extra key down, exact", {kA, kB, kC}, {kA, kB}, true, false},
      {"key listed twice, exact", {kA}, {kA, kA}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zelvo::KeyState keys;
    for (unsigned char key : c.down) {
      keys.keys[key] = 0x80;
    }
    EXPECT_EQ(keys.isKeyComboDown(c.combo, c.exact, false), c.expected);
  }
}

TEST(KeyState, OpenConsoleHidesKeysUnlessItIsIgnored) {
  Zelvo::KeyState keys;
  keys.keys[kA] = 0x80;
  keys.pressed[kA] = 1;
  const std::vector<unsigned char> twice = {kA, kA, kB};
  // Each mention in the list counts, so kA listed twice gives 2 though one key was pressed; kB
  // adds nothing.
  EXPECT_EQ(keys.countPressedKeys(twice, false), 2);
  setConsoleOpen(true);
  // The last argument says whether to ignore the console. The state itself is untouched, which is
  // why the key is down again once the console closes.
  EXPECT_FALSE(keys.isKeyDown(kA, false));
  EXPECT_TRUE(keys.isKeyDown(kA, true));
  EXPECT_FALSE(keys.isKeyComboDown({kA}, false, false));
  EXPECT_TRUE(keys.isKeyComboDown({kA}, false, true));
  EXPECT_EQ(keys.countPressedKeys(twice, false), 0);
  EXPECT_EQ(keys.countPressedKeys(twice, true), 2);
  setConsoleOpen(false);
  EXPECT_TRUE(keys.isKeyDown(kA, false));
}

TEST(MouseState, AxesReadTheCountsOfTheirAxisInThousands) {
  struct Case {
    std::int32_t rawX, rawZ;
    Zelvo::ZelvoAchse axis;
    float expected;
  };
  // Counts are divided by 1000, so -250 reads as -0.25. A half axis keeps the sign of its
  // direction and answers 0 for movement the other way. The wheel is read through Z and not W, and
  // an unknown axis number gives 0.
  const Case cases[] = {
      {-250, 0, Zelvo::ACHSE_X_NEG, -0.25f},
      {-250, 0, Zelvo::ACHSE_X_POS, 0.0f},
      {-250, 0, Zelvo::ACHSE_X, -0.25f},
      {0, 0, Zelvo::ACHSE_X_NEG, 0.0f},
      {0, 0, Zelvo::ACHSE_X, 0.0f},
      {-250, 0, Zelvo::ACHSE_Y2_NEG, 0.0f},
      {0, 120, Zelvo::ACHSE_Z, 0.12f},
      {0, 120, Zelvo::ACHSE_W, 0.0f},
      {0, 120, static_cast<Zelvo::ZelvoAchse>(99), 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rawX << " " << c.rawZ << " axis " << c.axis);
    Zelvo::MouseState mouse;
    mouse.rawX = c.rawX;
    mouse.rawZ = c.rawZ;
    EXPECT_FLOAT_EQ(mouse.getAxis(c.axis), c.expected);
  }
}

TEST(MouseState, SwappedButtonsExchangeOnlyTheFirstTwo) {
  engine();
  Zelvo::InputState& shared = Zelvo::DirectInputInterface::getInputState();
  Zelvo::MouseState mouse;
  mouse.buttons[1] = 0x80;  // the device's right button
  mouse.buttons[3] = 0x80;
  // The mode is set on the shared state, not on the mouse under test; the mouse looks it up when
  // asked. With the swap on, button 0 is answered from index 1 and button 1 from index 0.
  shared.setSwapMouse(1);
  EXPECT_TRUE(mouse.isButtonDown(Zelvo::MB_0));
  EXPECT_FALSE(mouse.isButtonDown(Zelvo::MB_1));
  EXPECT_TRUE(mouse.isButtonDown(Zelvo::MB_3));
  shared.setSwapMouse(0);
  EXPECT_FALSE(mouse.isButtonDown(Zelvo::MB_0));
  EXPECT_TRUE(mouse.isButtonDown(Zelvo::MB_1));
  EXPECT_FALSE(mouse.isButtonDown(static_cast<Zelvo::ZelvoMouseButton>(8)));
}

struct SwapListener : sigslot::has_slots<> {
  void onSwap(const bool& swapped) { seen.push_back(swapped); }
  std::vector<bool> seen;
};

// The mode is normalised to -1, 0 or 1; this system has no swapped-buttons
// setting, so following it means not swapped.
TEST(InputState, SwapModeIsNormalisedAndAnnounced) {
  Zelvo::InputState state;
  SwapListener listener;
  state.swapChanged.connect(&listener, &SwapListener::onSwap);
  const std::pair<int, int> modes[] = {{5, 1}, {0, 0}, {-7, -1}, {1, 1}};
  for (const auto& [value, mode] : modes) {
    state.setSwapMouse(value);
    EXPECT_EQ(state.swapMode, mode) << value;
    EXPECT_EQ(state.isMouseSwapped(), mode == 1) << value;
  }
  // There is one entry for each call, even where the answer stays the same: going from 0 to -1
  // announces false a second time.
  EXPECT_EQ(listener.seen, (std::vector<bool>{true, false, false, true}));
  // A copy of the block reaches the same receivers.
  Zelvo::InputState copy = state;
  copy.setSwapMouse(0);
  EXPECT_EQ(listener.seen.size(), 5u);
}

TEST(JoystickState, AControllerThatIsNotPresentAnswersNothing) {
  Zelvo::JoystickState joystick;
  joystick.state.lX = 625;
  joystick.state.lRz = -1000;
  joystick.state.rgbButtons[3] = 0x80;
  // The raw values are already filled in, so the zeros come from the missing presence flag alone.
  EXPECT_FLOAT_EQ(joystick.getAxis(Zelvo::ACHSE_X), 0.0f);
  EXPECT_FALSE(joystick.isButtonDown(3));
  joystick.present = true;
  // No dead zone is applied at this level: 625 reads as 0.625, where a binding would make 0.5 of
  // it.
  EXPECT_FLOAT_EQ(joystick.getAxis(Zelvo::ACHSE_X), 0.625f);
  EXPECT_FLOAT_EQ(joystick.getAxis(Zelvo::ACHSE_Z2_NEG), -1.0f);
  EXPECT_FLOAT_EQ(joystick.getAxis(Zelvo::ACHSE_Z2_POS), 0.0f);
  EXPECT_FLOAT_EQ(joystick.getAxis(Zelvo::ACHSE_W), 0.0f);
  EXPECT_TRUE(joystick.isButtonDown(3));
  EXPECT_FALSE(joystick.isButtonDown(128));
}

}  // namespace
}  // namespace input_test
