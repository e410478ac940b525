#include <tests/platform/dinput8/DInputFixture.h>

namespace dinput8_test {
namespace {

using DInputMouse = DInputTest;

// Counts since the previous read, from the pointer's positions; the wheel in
// steps of 120, forward positive. The first position after acquiring, or
// after the pointer left the window, is no motion.
TEST_F(DInputMouse, StateHoldsRelativeCountsSinceTheLastRead) {
  IDirectInputDevice8W* pointer = mouse(0);
  ASSERT_EQ(pointer->Acquire(), DI_OK);
  using Event = platform::backend::BackendEvent;
  const auto move = [](int x, int y) { return Event{.kind = Kind::MouseMove, .x = x, .y = y}; };
  const auto wheel = [](int steps) { return Event{.kind = Kind::MouseWheel, .wheel = steps}; };
  struct Case {
    std::vector<Event> events;
    LONG x, y, z;
  };
  const Case cases[] = {
      {{move(100, 50)}, 0, 0, 0},
      {{move(103, 40), move(110, 40)}, 10, -10, 0},
      {{wheel(1), wheel(-3)}, 0, 0, -240},
      {{}, 0, 0, 0},
      {{Event{.kind = Kind::MouseLeft}, move(5, 5)}, 0, 0, 0},
      {{move(2, 9)}, -3, 4, 0},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    for (const platform::backend::BackendEvent& event : cases[i].events) {
      inject(event);
    }
    DIMOUSESTATE2 state{};
    ASSERT_EQ(pointer->GetDeviceState(sizeof state, &state), DI_OK);
    EXPECT_EQ(state.lX, cases[i].x);
    EXPECT_EQ(state.lY, cases[i].y);
    EXPECT_EQ(state.lZ, cases[i].z);
  }
}

// Buffered: one event per axis that moved and per button change, by offset;
// the state shows the buttons held.
TEST_F(DInputMouse, BufferedEventsCarryOffsetsAndButtonsShowInTheState) {
  IDirectInputDevice8W* pointer = mouse(256);
  ASSERT_EQ(pointer->Acquire(), DI_OK);
  inject({.kind = Kind::MouseMove, .x = 10, .y = 10});
  inject({.kind = Kind::MouseMove, .x = 7, .y = 10});
  inject({.kind = Kind::MouseButtonDown, .button = 1});
  inject({.kind = Kind::MouseWheel, .wheel = 1});
  inject({.kind = Kind::MouseButtonDown, .button = 0});
  inject({.kind = Kind::MouseButtonUp, .button = 0});
  const std::pair<DWORD, LONG> expected[] = {{DIMOFS_X, -3},
                                             {DIMOFS_BUTTON1, 0x80},
                                             {DIMOFS_Z, 120},
                                             {DIMOFS_BUTTON0, 0x80},
                                             {DIMOFS_BUTTON0, 0}};
  const std::vector<DIDEVICEOBJECTDATA> events = read(pointer, 256);
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].dwOfs, expected[i].first) << i;
    EXPECT_EQ(static_cast<LONG>(events[i].dwData), expected[i].second) << i;
  }
  DIMOUSESTATE2 state{};
  ASSERT_EQ(pointer->GetDeviceState(sizeof state, &state), DI_OK);
  EXPECT_EQ(state.rgbButtons[0], 0);
  EXPECT_EQ(state.rgbButtons[1], 0x80);
  EXPECT_EQ(state.lX, -3);
}

}  // namespace
}  // namespace dinput8_test
