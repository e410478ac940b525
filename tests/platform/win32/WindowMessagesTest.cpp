/*
 * Injects backend events into a window and checks the Win32 messages that come out of the queue.
 * Each test creates its window first, since the events name it by its backend id, then takes
 * messages with next, drain or GetMessageW and compares them in order. Time comes from the
 * fixture's manual clock, so double click timing is exact, and the key state and the display tests
 * also look at what the backend itself holds.
 */
#include <chrono>

#include <platform/backend/ScanCodes.h>
#include <platform/win32/Keyboard.h>
#include <tests/platform/win32/Win32Fixture.h>

namespace win32_test {
namespace {

using WindowMessages = Win32Test;
using Kind = platform::backend::BackendEvent::Kind;
using namespace std::chrono_literals;

// Takes the next message, which must be there.
MSG next() {
  // The zeroed message makes a failed peek show up as message 0 in the caller's checks; EXPECT is
  // used because ASSERT cannot leave a function that returns a value.
  MSG msg{};
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  return msg;
}

TEST_F(WindowMessages, FocusChangesBecomeActivation) {
  const HWND hwnd = createWindow();
  const platform::backend::WindowId id = platform::win32::windowIdOf(hwnd);
  inject({.kind = Kind::FocusLost, .window = id});
  inject({.kind = Kind::FocusGained, .window = id});
  const MSG lost = next();
  const MSG gained = next();
  EXPECT_EQ(lost.message, WM_ACTIVATE);
  EXPECT_EQ(LOWORD(lost.wParam), WA_INACTIVE);
  EXPECT_EQ(lost.hwnd, hwnd);
  EXPECT_EQ(gained.message, WM_ACTIVATE);
  // WA_ACTIVE and WA_CLICKACTIVE are both nonzero, and either is accepted.
  EXPECT_NE(LOWORD(gained.wParam), 0);
}

TEST_F(WindowMessages, MouseMessagesCarryClientCoordinatesAndHeldButtons) {
  // Class style 0 leaves out CS_DBLCLKS, so no press here can turn into a double click.
  const HWND hwnd = createWindow(0);
  const platform::backend::WindowId id = platform::win32::windowIdOf(hwnd);
  // A position left of the client area has to stay negative: GET_X_LPARAM extends the sign, while
  // LOWORD would read -5 as 65531.
  inject({.kind = Kind::MouseMove, .window = id, .x = -5, .y = 300});
  inject({.kind = Kind::MouseButtonDown, .window = id, .x = 7, .y = 8, .button = 1});
  inject({.kind = Kind::MouseMove, .window = id, .x = 9, .y = 10});
  inject({.kind = Kind::MouseButtonUp, .window = id, .x = 9, .y = 10, .button = 1});
  // The middle button is not released, so the wheel message after it must still report it as held.
  inject({.kind = Kind::MouseButtonDown, .window = id, .button = 2});
  inject({.kind = Kind::MouseWheel, .window = id, .wheel = -2});
  struct Expected {
    UINT message;
    WPARAM wParam;
    int x;
    int y;
  };
  // The button flags describe the state after the event: the right press already carries
  // MK_RBUTTON and its release no longer does.
  const Expected expected[] = {
      {WM_MOUSEMOVE, 0, -5, 300},         {WM_RBUTTONDOWN, MK_RBUTTON, 7, 8},
      {WM_MOUSEMOVE, MK_RBUTTON, 9, 10},  {WM_RBUTTONUP, 0, 9, 10},
      {WM_MBUTTONDOWN, MK_MBUTTON, 0, 0},
  };
  for (const Expected& e : expected) {
    const MSG msg = next();
    EXPECT_EQ(msg.message, e.message);
    EXPECT_EQ(msg.wParam, e.wParam) << msg.message;
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), e.x) << msg.message;
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), e.y) << msg.message;
  }
  const MSG wheel = next();
  EXPECT_EQ(wheel.message, WM_MOUSEWHEEL);
  // The high word is a signed distance, 120 per notch, so two notches towards the user give -240.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel.wParam), -2 * WHEEL_DELTA);
  EXPECT_EQ(LOWORD(wheel.wParam), MK_MBUTTON);
}

TEST_F(WindowMessages, ASecondQuickPressInPlaceIsADoubleClickForClassesThatWantThem) {
  struct Case {
    UINT classStyle;
    std::chrono::milliseconds gap;
    int moved;
    UINT second;
  };
  // Both limits are bracketed: 100 ms pairs and 600 ms does not, 2 pixels are tolerated and 5 are
  // not.
  const Case cases[] = {
      {CS_DBLCLKS, 100ms, 0, WM_LBUTTONDBLCLK},
      {CS_DBLCLKS, 100ms, 2, WM_LBUTTONDBLCLK},
      {CS_DBLCLKS, 600ms, 0, WM_LBUTTONDOWN},  // too late
      {CS_DBLCLKS, 100ms, 5, WM_LBUTTONDOWN},  // moved too far
      {0, 100ms, 0, WM_LBUTTONDOWN},           // the class does not ask
  };
  for (const Case& c : cases) {
    // createWindow ignores a failed registration, so a class left from the case before would keep
    // its old style and the last case would still see double clicks.
    platform::win32::resetWindowsForTest();
    const platform::backend::WindowId id = platform::win32::windowIdOf(createWindow(c.classStyle));
    auto click = [&](int x) {
      inject({.kind = Kind::MouseButtonDown, .window = id, .x = x, .y = 20});
      inject({.kind = Kind::MouseButtonUp, .window = id, .x = x, .y = 20});
      return drain();
    };
    EXPECT_EQ(click(10), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // The first click is drained before the clock moves, so the gap is the whole time between the
    // two presses.
    clock.advance(c.gap);
    EXPECT_EQ(click(10 + c.moved), (std::vector<UINT>{c.second, WM_LBUTTONUP}))
        << c.gap.count() << " ms, moved " << c.moved;
  }
  // A third quick press starts the next pair.
  platform::win32::resetWindowsForTest();
  const platform::backend::WindowId id = platform::win32::windowIdOf(createWindow(CS_DBLCLKS));
  // If each press were compared just with the one before it, presses three and four would be
  // double clicks as well.
  for (int i = 0; i < 4; ++i) {
    inject({.kind = Kind::MouseButtonDown, .window = id});
    inject({.kind = Kind::MouseButtonUp, .window = id});
    clock.advance(50ms);
  }
  EXPECT_EQ(drain(),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                               WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

TEST_F(WindowMessages, KeysBecomeKeyMessagesAndTranslationTypesTheirText) {
  const platform::backend::WindowId id = platform::win32::windowIdOf(createWindow());
  inject({.kind = Kind::KeyDown, .window = id, .key = DIK_A});
  // The text event names no key; its WM_CHAR must carry the scan code of the key press before it.
  inject({.kind = Kind::Text, .window = id, .text = "\xC3\xA4"});  // ä on a German layout
  inject({.kind = Kind::KeyUp, .window = id, .key = DIK_A});
  // Return gets no text event, yet its translation must still produce a carriage return.
  inject({.kind = Kind::KeyDown, .window = id, .key = DIK_RETURN});
  struct Expected {
    UINT message;
    WPARAM wParam;
    int scanCode;  // in bits 16-23 of lParam
  };
  const Expected expected[] = {{WM_KEYDOWN, 'A', DIK_A},
                               {WM_CHAR, 0xE4, DIK_A},
                               {WM_KEYUP, 'A', DIK_A},
                               {WM_KEYDOWN, VK_RETURN, DIK_RETURN},
                               {WM_CHAR, '\r', DIK_RETURN}};
  // Each WM_CHAR appears only once its key message has been translated, and it must come before
  // the WM_KEYUP that is already waiting. Taking and translating therefore alternate, one message
  // per round.
  for (const Expected& e : expected) {
    MSG msg{};
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, e.message);
    EXPECT_EQ(msg.wParam, e.wParam);
    EXPECT_EQ((msg.lParam >> 16) & 0xFF, e.scanCode);
    TranslateMessage(&msg);
    EXPECT_FALSE(TranslateMessage(&msg)) << "a key is translated once";
  }
  EXPECT_EQ(drain(), std::vector<UINT>{});
}

TEST_F(WindowMessages, AsyncKeyStateFollowsTheKeys) {
  const platform::backend::WindowId id = platform::win32::windowIdOf(createWindow());
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
  inject({.kind = Kind::KeyDown, .window = id, .key = DIK_ESCAPE});
  inject({.kind = Kind::KeyDown, .window = id, .key = DIK_RSHIFT});
  // The top bit of the SHORT means the key is down, which makes the value negative. No message is
  // taken in this test, so the state must follow the events without the queue being emptied.
  EXPECT_LT(GetAsyncKeyState(VK_ESCAPE), 0);
  // VK_SHIFT answers for either side, while the left and right codes tell them apart.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_RSHIFT), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
  inject({.kind = Kind::KeyUp, .window = id, .key = DIK_ESCAPE});
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(WindowMessages, DisplayChangesReachEveryWindowWithTheNewSize) {
  const HWND first = createWindow();
  // The lower-case name finds the TESTCLASS that createWindow registered just before, as class
  // names ignore case.
  const HWND second =
      CreateWindowExW(0, L"testclass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  // The event itself carries no size, so the mode must be set before it is injected; the message
  // gets its 1280, 1024 and 32 bits from the backend.
  backend->setDesktopMode({1280, 1024, 60, 32});
  inject({.kind = Kind::DisplayChanged});
  // The windows are told in the order of their creation.
  for (HWND hwnd : {first, second}) {
    const MSG msg = next();
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, WM_DISPLAYCHANGE);
    EXPECT_EQ(msg.wParam, 32u);
    EXPECT_EQ(LOWORD(msg.lParam), 1280);
    EXPECT_EQ(HIWORD(msg.lParam), 1024);
  }
}

TEST_F(WindowMessages, AKeyboardLayoutSwitchReachesEveryWindowWithTheNewLayout) {
  const HWND first = createWindow();
  const HWND second =
      CreateWindowExW(0, L"testclass", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(second, nullptr);
  backend->setKeyboardLanguage("de");
  inject({.kind = Kind::KeymapChanged});
  for (HWND hwnd : {first, second}) {
    const MSG msg = next();
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, WM_INPUTLANGCHANGE);
    // The low word of the layout handle is the language id: German with the default sublanguage is
    // 0x0407.
    EXPECT_EQ(LOWORD(msg.lParam), MAKELANGID(LANG_GERMAN, SUBLANG_DEFAULT));
  }
}

TEST_F(WindowMessages, LeavingTheClientAreaIsANonClientMoveAtTheLastPosition) {
  const platform::backend::WindowId id = platform::win32::windowIdOf(createWindow());
  inject({.kind = Kind::MouseMove, .window = id, .x = 318, .y = 4});
  // Leaving brings no position of its own, so the one from the move before must have been
  // remembered.
  inject({.kind = Kind::MouseLeft, .window = id});
  // Drops the ordinary WM_MOUSEMOVE of the first event.
  next();
  const MSG msg = next();
  EXPECT_EQ(msg.message, WM_NCMOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(msg.lParam), 318);
  EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 4);
}

}  // namespace
}  // namespace win32_test
