/*
 * Drives the window, metrics, cursor and message box calls the way a program does and compares
 * their answers with what the null backend recorded. Most tests create a window, change it and
 * then read it from both sides: Win32 rectangles include the frame, while the backend's
 * configuration describes the client area alone. The fixture resets the backend before each test,
 * so its 1024 by 768 desktop holds unless a test sets another mode.
 */
#include <platform/win32/Cursor.h>
#include <platform/win32/MessageBox.h>
#include <platform/win32/Module.h>
#include <platform/win32/SystemMetrics.h>
#include <tests/platform/win32/Win32Fixture.h>

namespace win32_test {
namespace {

using Windows = Win32Test;

// RECT has no comparison of its own. Checks use EXPECT_TRUE with ==, because EXPECT_EQ compares
// inside a gtest template, where an operator from this namespace would not be found.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Windows, CreationSendsCreateAndShowsTheClientAreaInTheBackend) {
  // The fields are given by position, so their order must match WNDCLASSEXW; the size may name the
  // variable being initialised because sizeof does not evaluate it.
  WNDCLASSEXW windowClass{sizeof windowClass,
                          CS_DBLCLKS,
                          RecordingProcedure,
                          0,
                          0,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          nullptr,
                          L"MYWINDOWCLASS",
                          nullptr};
  ASSERT_NE(RegisterClassExW(&windowClass), 0);
  EXPECT_EQ(RegisterClassExW(&windowClass), 0) << "the name is taken";
  RECT outer{0, 0, 800, 600};
  // The rectangle grows outwards from the client area, so left and top become negative when there
  // is a frame.
  ASSERT_TRUE(AdjustWindowRect(&outer, kStyle, FALSE));
  const std::wstring title = {L'B', L'r', 0x00E4, L'v'};
  const HWND hwnd = CreateWindowExW(0, L"MYWINDOWCLASS", title.c_str(), kStyle, 100, 50,
                                    outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hwnd, nullptr);
  // Creating a visible window must call the procedure with WM_CREATE and nothing else.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, WM_CREATE);

  RECT rect;
  ASSERT_TRUE(GetClientRect(hwnd, &rect));
  EXPECT_TRUE(rect == (RECT{0, 0, 800, 600}));
  ASSERT_TRUE(GetWindowRect(hwnd, &rect));
  EXPECT_TRUE(rect ==
              (RECT{100, 50, 100 + outer.right - outer.left, 50 + outer.bottom - outer.top}));
  const auto* window = backend->window(platform::win32::windowIdOf(hwnd));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->config.width, 800);
  EXPECT_EQ(window->config.height, 600);
  // Subtracting the negative edge moves from the outer corner to the client corner: a left edge of
  // -3 would turn 100 into 103.
  EXPECT_EQ(window->config.x, 100 - outer.left);
  EXPECT_EQ(window->config.y, 50 - outer.top);
  EXPECT_EQ(window->config.title, "Br\xC3\xA4v");
  EXPECT_TRUE(window->config.visible);
  EXPECT_TRUE(window->config.decorated);
  EXPECT_FALSE(window->config.fullscreen);
}

TEST_F(Windows, CreationFailsForUnknownClassesAndRefusedCreates) {
  EXPECT_EQ(CreateWindowExW(0, L"NOSUCHCLASS", L"", kStyle, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
  // An answer of -1 to WM_CREATE refuses the window; the backend must then hold no window either.
  createAnswer = -1;
  EXPECT_EQ(createWindow(), nullptr);
  EXPECT_TRUE(backend->windows().empty());
}

// The way the main window goes full screen and back: a border-only window
// over the whole screen, then the captioned style centred on the desktop.
TEST_F(Windows, ABorderOnlyWindowCoveringTheScreenIsFullScreen) {
  const HWND hwnd = createWindow();
  const platform::backend::WindowId id = platform::win32::windowIdOf(hwnd);
  // The new style is followed by SetWindowPos with SWP_FRAMECHANGED, which makes the changed frame
  // take effect.
  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(WS_BORDER));
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // This pushes the border off the screen: one pixel wide, it would give -1, -1, 1025, 769 and
  // leave a client area of exactly 1024 by 768.
  AdjustWindowRect(&screen, WS_BORDER, FALSE);
  SetWindowPos(hwnd, HWND_NOTOPMOST, screen.left, screen.top, screen.right - screen.left,
               screen.bottom - screen.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  RECT client;
  GetClientRect(hwnd, &client);
  EXPECT_TRUE(client == (RECT{0, 0, 1024, 768}));
  EXPECT_TRUE(backend->window(id)->config.fullscreen);
  EXPECT_TRUE(backend->window(id)->config.visible);

  SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(kStyle));
  RECT outer{0, 0, 640, 480};
  AdjustWindowRect(&outer, kStyle, FALSE);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  SetWindowPos(hwnd, HWND_NOTOPMOST, (1024 - width) / 2, (768 - height) / 2, width, height,
               SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  GetClientRect(hwnd, &client);
  EXPECT_TRUE(client == (RECT{0, 0, 640, 480}));
  const auto& config = backend->window(id)->config;
  EXPECT_FALSE(config.fullscreen);
  EXPECT_TRUE(config.decorated);
  EXPECT_EQ(config.width, 640);
  // The outer window is centred, not the client area. With equal left and right frames both agree:
  // (1024 - 640) / 2 puts the client at 192 whatever the frame width.
  EXPECT_EQ(config.x, (1024 - width) / 2 - outer.left);
}

TEST_F(Windows, ScreenAndWorkAreaFollowTheBackend) {
  backend->setDesktopMode({1280, 1024, 60, 32});
  backend->setUsableArea({0, 0, 1280, 994});
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1280);
  // The full-screen client height is the usable area less a caption: a caption of 20 would leave
  // 974 of the 994 rows.
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 994 - GetSystemMetrics(SM_CYCAPTION));
  EXPECT_GT(GetSystemMetrics(SM_CXFRAME), 0);
  RECT desktop;
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
  EXPECT_TRUE(desktop == (RECT{0, 0, 1280, 1024}));
}

TEST_F(Windows, ShowCursorKeepsTheDisplayCounter) {
  struct Step {
    BOOL show;
    int count;
    bool visible;
  };
  // The counter starts at 0 and the cursor shows while it is not negative. Two hides therefore
  // need two shows, and after an extra show one hide leaves the cursor visible.
  const Step steps[] = {{FALSE, -1, false}, {FALSE, -2, false}, {TRUE, -1, false},
                        {TRUE, 0, true},    {TRUE, 1, true},    {FALSE, 0, true}};
  for (const Step& step : steps) {
    EXPECT_EQ(ShowCursor(step.show), step.count);
    EXPECT_EQ(backend->cursorVisible(), step.visible) << step.count;
  }
}

TEST_F(Windows, MessageBoxesAreRecordedAndDoNotWait) {
  // Empties the record so that the size check below counts this test's box alone.
  platform::win32::clearMessageBoxes();
  EXPECT_EQ(MessageBoxW(nullptr, L"createWindow() schlug fehl", L"Fehler!", MB_ICONERROR), IDOK);
  ASSERT_EQ(platform::win32::lastMessageBoxes().size(), 1u);
  EXPECT_EQ(platform::win32::lastMessageBoxes()[0].caption, L"Fehler!");
  EXPECT_EQ(platform::win32::lastMessageBoxes()[0].text, L"createWindow() schlug fehl");
  // The backend receives the same box with its texts in UTF-8, hence the narrow string.
  ASSERT_EQ(backend->messageBoxes().size(), 1u);
  EXPECT_EQ(backend->messageBoxes()[0].caption, "Fehler!");
}

}  // namespace
}  // namespace win32_test
