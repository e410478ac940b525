// e2e_sdl_window_modes: the program's main window on a real X display.
//
// Run on the sdl2 backend (ZELVO_BACKEND=sdl2) on a virtual display of
// 1024 x 768; SdlWindowTest starts it that way. The main window is made by
// the device interface, as the program makes it, and every check looks at
// what the X server itself says about the window. Going full screen is the
// window manager's work on X: with ZELVO_E2E_WINDOW_MANAGER set, one is
// being started beside this program and is waited for; without one, the
// full-screen test is skipped.

#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <core/Window.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <platform/backend/Backend.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Windows.h>
#include <tests/e2e/XDisplay.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/WaitUntil.h>

namespace {

using graphics_test::engine;

// Hands every waiting window message to the window, as the main loop does.
void pumpMessages() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Checks `done` until it holds or the patience runs out, handing the window
// its messages in between, as the main loop does; whether it held.
bool pumpUntil(const std::function<bool()>& done) {
  return testing_support::waitUntil([&] {
    pumpMessages();
    return done();
  });
}

// Where the inside of the main window should be on the screen, by the
// window's own outer rectangle and frame.
e2e_test::Area expectedClientArea(HWND hwnd) {
  RECT outer{};
  GetWindowRect(hwnd, &outer);
  RECT frame{0, 0, 0, 0};
  AdjustWindowRect(&frame, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE);
  RECT client{};
  GetClientRect(hwnd, &client);
  return {outer.left - frame.left, outer.top - frame.top, client.right - client.left,
          client.bottom - client.top};
}

// Whether the outer rectangle lies in the middle of the screen (to a pixel,
// as odd sizes cannot be split evenly).
bool isCentred(HWND hwnd, const e2e_test::Area& screen) {
  RECT outer{};
  return GetWindowRect(hwnd, &outer) && std::abs(outer.left + outer.right - screen.width) <= 1 &&
         std::abs(outer.top + outer.bottom - screen.height) <= 1;
}

void expectCentred(HWND hwnd, const e2e_test::Area& screen) {
  RECT outer{};
  ASSERT_TRUE(GetWindowRect(hwnd, &outer));
  EXPECT_NEAR(outer.left + outer.right, screen.width, 1);
  EXPECT_NEAR(outer.top + outer.bottom, screen.height, 1);
}

class Activations : public sigslot::has_slots<> {
 public:
  Activations() { engine().activation.connect(this, &Activations::onActivation); }
  std::vector<bool> seen;

 private:
  void onActivation(const bool& active) { seen.push_back(active); }
};

class SdlWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    display_ = new e2e_test::XDisplay;
    if (!display_->isOpen()) {
      return;
    }
    // Before the backend starts (no messages are pumped yet): it asks only
    // once whether a window manager runs.
    if (std::getenv("ZELVO_E2E_WINDOW_MANAGER")) {
      ASSERT_TRUE(testing_support::waitUntil([] { return display_->hasWindowManager(); }))
          << "no window manager came up";
    }
    windowManager_ = display_->hasWindowManager();
    // A windowed 800 x 600 window needs that display mode; the virtual
    // display offers only its own size by itself.
    ASSERT_TRUE(display_->addDisplayMode(800, 600));
    ASSERT_STREQ(platform::backend::current().name(), "sdl2");
    auto* params = dynamic_cast<Zelvo::D3DInitParams*>(engine().params.getDeviceParams());
    ASSERT_NE(params, nullptr);
    params->displayMode = {800, 600, 60, D3DFMT_X8R8G8B8};
    params->presentParams.Windowed = TRUE;
    ASSERT_TRUE(Zelvo::D3DInterface::getInstance()->createWindow());
    window_ = &engine().getWindow();
  }

  static void TearDownTestSuite() { delete display_; }

  void SetUp() override {
    if (!display_->isOpen()) {
      GTEST_SKIP() << "no X display";
    }
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return (xWindow_ = display_->findShownWindow()) != 0; }))
        << "the window was not shown";
    screen_ = display_->screenSize();
  }

  // The inside of the window as the X server has it, once it is `wanted`.
  e2e_test::Area waitForArea(const e2e_test::Area& wanted) {
    e2e_test::Area area;
    pumpUntil([&] { return (area = display_->screenArea(xWindow_)) == wanted; });
    return area;
  }

  // Waits until the window manager has placed the window in the middle of
  // the screen and the window has heard where: until then the window's own
  // rectangle and the X server's may tell of a placement still under way.
  void waitUntilPlacedInTheMiddle() {
    const HWND hwnd = window_->getHWND();
    pumpUntil([&] {
      return isCentred(hwnd, screen_) && display_->screenArea(xWindow_) == expectedClientArea(hwnd);
    });
  }

  static e2e_test::XDisplay* display_;
  static bool windowManager_;
  static Zelvo::Window* window_;
  e2e_test::XWindowId xWindow_ = 0;
  e2e_test::Area screen_;
};

e2e_test::XDisplay* SdlWindow::display_ = nullptr;
bool SdlWindow::windowManager_ = false;
Zelvo::Window* SdlWindow::window_ = nullptr;

TEST_F(SdlWindow, GoesFullScreenAndBackToItsCentredWindow) {
  if (!windowManager_) {
    GTEST_SKIP() << "no window manager to make the window full screen";
  }
  const HWND hwnd = window_->getHWND();
  waitUntilPlacedInTheMiddle();
  const e2e_test::Area windowed = expectedClientArea(hwnd);
  EXPECT_EQ(windowed.width, 800);
  EXPECT_EQ(windowed.height, 600);
  expectCentred(hwnd, screen_);
  EXPECT_EQ(e2e_test::text(waitForArea(windowed)), e2e_test::text(windowed)) << "at the start";

  window_->setFullscreen(true, true);
  EXPECT_EQ(e2e_test::text(waitForArea(screen_)), e2e_test::text(screen_)) << "full screen";

  window_->setFullscreen(false, true);
  waitUntilPlacedInTheMiddle();
  const e2e_test::Area back = expectedClientArea(hwnd);
  EXPECT_EQ(back, windowed);
  expectCentred(hwnd, screen_);
  EXPECT_EQ(e2e_test::text(waitForArea(back)), e2e_test::text(back)) << "windowed again";
}

// Without a window manager nobody honours the full-screen state: the window
// itself must take the screen's place and size, and give them back.
TEST_F(SdlWindow, CoversTheScreenAloneAndGivesItBack) {
  if (windowManager_) {
    GTEST_SKIP() << "a window manager places the window";
  }
  window_->setFullscreen(true, true);
  EXPECT_EQ(e2e_test::text(waitForArea(screen_)), e2e_test::text(screen_)) << "full screen";

  window_->setFullscreen(false, true);
  const e2e_test::Area back = expectedClientArea(window_->getHWND());
  EXPECT_EQ(back.width, 800);
  EXPECT_EQ(back.height, 600);
  EXPECT_EQ(e2e_test::text(waitForArea(back)), e2e_test::text(back)) << "windowed again";
}

TEST_F(SdlWindow, FocusChangesReachTheEngine) {
  // Another client's window that can take the keyboard focus away.
  const e2e_test::XWindowId other = display_->createWindow();
  // The window may have the focus already, and then taking it again changes
  // nothing; what counts are the changes after this.
  display_->setFocus(xWindow_);
  pumpUntil([] { return GetFocus() == window_->getHWND(); });
  Activations activations;
  const auto lastSeen = [&](bool active) {
    return !activations.seen.empty() && activations.seen.back() == active;
  };

  display_->setFocus(other);
  EXPECT_TRUE(pumpUntil([&] { return lastSeen(false); })) << "focus taken away";
  display_->setFocus(xWindow_);
  EXPECT_TRUE(pumpUntil([&] { return lastSeen(true); })) << "focus given back";
  EXPECT_EQ(activations.seen, (std::vector<bool>{false, true}));
  display_->destroyWindow(other);
}

}  // namespace
