#include <array>

#include <tests/platform/dinput8/DInputFixture.h>

namespace dinput8_test {
namespace {

using DInputKeyboard = DInputTest;

// The input code asks for 8 events per poll: a burst of 20 between two polls
// comes over three reads, in order, with the tick of each event and rising
// sequence numbers.
TEST_F(DInputKeyboard, BufferedEventsComeEightPerReadWithNothingLost) {
  IDirectInputDevice8W* keys = keyboard(8);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  std::vector<DWORD> times;
  for (int i = 0; i < 10; ++i) {
    key(DIK_Q + i, true);
    key(DIK_Q + i, false);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // each pair arrives at its own time
    times.push_back(now());
    advance(7);
  }
  std::vector<DIDEVICEOBJECTDATA> all;
  for (DWORD expected : {8u, 8u, 4u, 0u}) {
    const std::vector<DIDEVICEOBJECTDATA> part = read(keys, 8);
    EXPECT_EQ(part.size(), expected);
    all.insert(all.end(), part.begin(), part.end());
  }
  ASSERT_EQ(all.size(), 20u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(all[i].dwOfs, static_cast<DWORD>(DIK_Q + i / 2));
    EXPECT_EQ(all[i].dwData & 0xFF, i % 2 == 0 ? 0x80u : 0u);
    EXPECT_EQ(all[i].dwTimeStamp, times[i / 2]);
    if (i > 0) {
      EXPECT_GT(all[i].dwSequence, all[i - 1].dwSequence);
    }
  }
}

// The OS repeats a held key; the device reports only changes, and a peek
// leaves the events for the next read.
TEST_F(DInputKeyboard, RepeatsOfTheSystemAreNotReported) {
  IDirectInputDevice8W* keys = keyboard(8);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  for (int i = 0; i < 4; ++i) {
    key(DIK_SPACE, true);
  }
  key(DIK_SPACE, false);
  DIDEVICEOBJECTDATA peeked[8];
  DWORD count = 8;
  ASSERT_EQ(keys->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), peeked, &count, DIGDD_PEEK), DI_OK);
  EXPECT_EQ(count, 2u);
  const std::vector<DIDEVICEOBJECTDATA> events = read(keys, 8);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].dwData, 0x80u);
  EXPECT_EQ(events[1].dwData, 0u);
}

// The 256 states by scan code, bit 7 set while down, the E0 keys included.
TEST_F(DInputKeyboard, ImmediateStateHoldsTheKeysDown) {
  IDirectInputDevice8W* keys = keyboard(0);
  ASSERT_EQ(keys->Acquire(), DI_OK);
  const int held[] = {DIK_A, DIK_GRAVE, DIK_RMENU, DIK_NUMPADENTER, DIK_F7};
  for (int code : held) {
    key(code, true);
  }
  key(DIK_B, true);
  key(DIK_B, false);
  std::array<BYTE, 256> state{};
  ASSERT_EQ(keys->GetDeviceState(256, state.data()), DI_OK);
  for (int code = 0; code < 256; ++code) {
    const bool down = std::find(std::begin(held), std::end(held), code) != std::end(held);
    EXPECT_EQ(state[code], down ? 0x80 : 0) << "scan code " << code;
  }
  // A wrong size is refused rather than overrun.
  EXPECT_EQ(keys->GetDeviceState(128, state.data()), DIERR_INVALIDPARAM);
  // Unbuffered, there are no events to take.
  read(keys, 8, DIERR_NOTBUFFERED);
}

// A refused buffer size leaves the keyboard to be read immediately; the
// refusal is for one call only.
TEST_F(DInputKeyboard, ARefusedBufferSizeLeavesTheDeviceUnbuffered) {
  IDirectInputDevice8W* keys = keyboard(0);
  platform::dinput8::failNextBufferSize();
  EXPECT_TRUE(FAILED(setBufferSize(keys, 8)));
  ASSERT_EQ(keys->Acquire(), DI_OK);
  key(DIK_A, true);
  read(keys, 8, DIERR_NOTBUFFERED);
  ASSERT_EQ(keys->Unacquire(), DI_OK);
  EXPECT_EQ(setBufferSize(keys, 8), DI_OK);
  DIPROPDWORD size{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 0};
  ASSERT_EQ(keys->GetProperty(DIPROP_BUFFERSIZE, &size.diph), DI_OK);
  EXPECT_EQ(size.dwData, 8u);
}

}  // namespace
}  // namespace dinput8_test
