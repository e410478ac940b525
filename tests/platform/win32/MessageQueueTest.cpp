/*
 * Tests the order and the lifetime of messages in the thread's queue, using the shared window
 * fixture. Messages are posted directly or come from injected backend events, and are looked at
 * with PeekMessageW and taken with GetMessageW, which returns 1 for a message, 0 for quit and -1
 * when nothing can come.
 */
#include <tests/platform/win32/Win32Fixture.h>

namespace win32_test {
namespace {

using MessageQueue = Win32Test;
using Kind = platform::backend::BackendEvent::Kind;

TEST_F(MessageQueue, PeekWithoutRemoveKeepsTheMessageForGet) {
  PostMessageW(nullptr, WM_USER + 1, 11, 0);
  PostMessageW(nullptr, WM_USER + 2, 22, 0);
  MSG msg;
  // Looking twice gives the same first message, so the peek neither removes nor reorders anything.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1u);
  }
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueue, QuitComesAfterWaitingMessagesWithItsExitCodeAndOnlyOnce) {
  // Quit is requested first but delivered last. Peeking leaves it pending; GetMessageW takes it,
  // and the queue is empty afterwards.
  PostQuitMessage(3);
  PostMessageW(nullptr, WM_USER, 0, 0);
  MSG msg;
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessageQueue, AWindowFilteredPumpSeesQuitButNotOtherWindowsMessages) {
  const HWND hwnd = createWindow();
  PostMessageW(nullptr, WM_USER, 0, 0);  // for the thread, not the window
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, hwnd, 0, 0, PM_NOREMOVE));
  PostQuitMessage(0);
  ASSERT_TRUE(PeekMessageW(&msg, hwnd, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  // Quit waits only for messages that pass the filter: the thread's WM_USER is still queued when
  // this returns 0.
  EXPECT_EQ(GetMessageW(&msg, hwnd, 0, 0), 0);
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER);
}

// The main loop's pump: closing the window runs WM_CLOSE through the default
// procedure, which destroys the window, whose procedure then asks to quit.
TEST_F(MessageQueue, ClosingTheWindowEndsInQuit) {
  const HWND hwnd = createWindow();
  const platform::backend::WindowId id = platform::win32::windowIdOf(hwnd);
  PostMessageW(hwnd, WM_USER, 0, 0);  // left over when the window goes
  inject({.kind = Kind::CloseRequested, .window = id});
  // No return value of GetMessageW in these tests is -2, so the loop starts, and a run without any
  // message fails the check after it.
  int result = -2;
  MSG msg;
  // The limit on passes turns a quit that never comes into a failed check instead of an endless
  // loop.
  for (int pass = 0; pass < 10 && result != 0; ++pass) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      continue;
    }
    result = GetMessageW(&msg, nullptr, 0, 0);
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(msg.wParam, 0u);
  std::vector<UINT> order;
  for (const Received& r : received) {
    order.push_back(r.message);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_CREATE, WM_USER, WM_CLOSE, WM_DESTROY}));
  EXPECT_EQ(platform::win32::windowIdOf(hwnd), 0u);
  EXPECT_EQ(backend->window(id), nullptr);
  // The owner destroys its window once more at exit: nothing happens.
  EXPECT_FALSE(DestroyWindow(hwnd));
  EXPECT_EQ(received.size(), 4u);
}

TEST_F(MessageQueue, MessagesOfADestroyedWindowAreDropped) {
  const HWND hwnd = createWindow();
  // Destroying the window would otherwise ask to quit, and the drained queue is meant to show only
  // what became of the posted message.
  quitOnDestroy = false;
  PostMessageW(hwnd, WM_USER, 0, 0);
  DestroyWindow(hwnd);
  EXPECT_EQ(drain(), std::vector<UINT>{});
  EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
}

TEST_F(MessageQueue, GetGivesUpInsteadOfBlockingWhenNothingCanArrive) {
  MSG msg;
  // There is neither a window nor an event here, so waiting would never end.
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), -1);
  // The event comes in before there is a window, and still reaches the one created after it as
  // WM_DISPLAYCHANGE.
  inject({.kind = Kind::DisplayChanged});
  createWindow();
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_DISPLAYCHANGE);
}

}  // namespace
}  // namespace win32_test
