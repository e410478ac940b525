#include <array>
#include <utility>

#include <tests/platform/dinput8/DInputFixture.h>

namespace dinput8_test {
namespace {

using DInputFocus = DInputTest;

// The input code's recovery: Acquire while it answers DIERR_INPUTLOST, then
// read once more. Answers the second read and how often Acquire ran.
struct Recovery {
  HRESULT read;
  int acquires;
};
Recovery recoverAndRead(IDirectInputDevice8W* device, std::array<BYTE, 256>& state) {
  Recovery result{device->GetDeviceState(256, state.data()), 0};
  if (SUCCEEDED(result.read)) {
    return result;
  }
  HRESULT acquired;
  do {
    acquired = device->Acquire();
    ++result.acquires;
  } while (acquired == DIERR_INPUTLOST && result.acquires < 100);
  result.read = device->GetDeviceState(256, state.data());
  return result;
}

TEST_F(DInputFocus, ReadsFailWhileTheWindowLacksFocusAndRecoverWhenItReturns) {
  IDirectInputDevice8W* keys = keyboard(0);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  std::array<BYTE, 256> state{};
  inject({.kind = Kind::FocusLost});
  EXPECT_EQ(keys->GetDeviceState(256, state.data()), DIERR_INPUTLOST);  // once
  EXPECT_EQ(keys->GetDeviceState(256, state.data()), DIERR_NOTACQUIRED);
  for (int poll = 0; poll < 3; ++poll) {
    const Recovery background = recoverAndRead(keys, state);
    EXPECT_EQ(background.acquires, 1);
    EXPECT_EQ(background.read, DIERR_NOTACQUIRED);
  }
  EXPECT_EQ(keys->Acquire(), DIERR_OTHERAPPHASPRIO);
  inject({.kind = Kind::FocusGained});
  const Recovery back = recoverAndRead(keys, state);
  EXPECT_EQ(back.acquires, 1);
  EXPECT_EQ(back.read, DI_OK);
}

// The mouse is not acquired before its first read, which fails and so
// acquires it. Focus taken by the program itself (SetFocus) counts as lost.
TEST_F(DInputFocus, TheFirstReadOfAMouseFailsUntilItIsAcquired) {
  IDirectInputDevice8W* pointer = mouse(0);
  DIMOUSESTATE2 state{};
  EXPECT_EQ(pointer->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
  EXPECT_EQ(pointer->Acquire(), DI_OK);
  EXPECT_EQ(pointer->Acquire(), S_FALSE);
  EXPECT_EQ(pointer->GetDeviceState(sizeof state, &state), DI_OK);
  SetFocus(nullptr);
  EXPECT_EQ(pointer->GetDeviceState(sizeof state, &state), DIERR_INPUTLOST);
  EXPECT_EQ(pointer->Acquire(), DIERR_OTHERAPPHASPRIO);
}

// Keys released in another window never arrive, so those held when the focus
// goes are released; a buffered reader sees the releases after re-acquiring.
TEST_F(DInputFocus, KeysHeldWhenTheFocusGoesAreReleased) {
  IDirectInputDevice8W* keys = keyboard(8);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  key(DIK_LMENU, true);
  key(DIK_TAB, true);
  inject({.kind = Kind::FocusLost});
  key(DIK_X, true);  // typed elsewhere: not ours
  read(keys, 8, DIERR_INPUTLOST);
  inject({.kind = Kind::FocusGained});
  ASSERT_EQ(keys->Acquire(), DI_OK);
  const std::vector<DIDEVICEOBJECTDATA> events = read(keys, 8);
  const std::pair<int, DWORD> expected[] = {
      {DIK_LMENU, 0x80}, {DIK_TAB, 0x80}, {DIK_TAB, 0}, {DIK_LMENU, 0}};
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].dwOfs, static_cast<DWORD>(expected[i].first)) << i;
    EXPECT_EQ(events[i].dwData, expected[i].second) << i;
  }
  std::array<BYTE, 256> state{};
  ASSERT_EQ(keys->GetDeviceState(256, state.data()), DI_OK);
  EXPECT_EQ(state[DIK_LMENU] | state[DIK_TAB], 0);
}

// A background device reads whoever has the focus.
TEST_F(DInputFocus, BackgroundDevicesReadWithoutFocus) {
  IDirectInputDevice8W* keys =
      device(GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  SetFocus(nullptr);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  std::array<BYTE, 256> state{};
  EXPECT_EQ(keys->GetDeviceState(256, state.data()), DI_OK);
}

}  // namespace
}  // namespace dinput8_test
