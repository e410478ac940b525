/*
 * Drives a Zelvo::Window through the Win32 calls of a headless platform and checks what it shows,
 * what it signals and what it tells its host. The fixture connects the window's signals and the
 * host's activation signal to one shared list of strings, so a test can compare the order of
 * events from both sources. A typical test calls create(), which empties that list, then acts on
 * the window or queues messages for pump(), and at the end compares the list, the rectangles and
 * the null backend's record of the window. The expected positions rest on a desktop of 1024 by
 * 768.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/Window.h>
#include <core/WindowHost.h>
#include <core/XMLNode.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Utf8.h>
#include <platform/win32/Win32.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

namespace fs = std::filesystem;
using Events = std::vector<std::string>;
using Kind = platform::backend::BackendEvent::Kind;

// Compared with GWL_STYLE for equality, so one more bit on the window, such as a sizing border,
// fails the tests.
constexpr DWORD kWindowedStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Stands in for the engine: a loop that runs or not, and a record of what
// the window procedure told it.
struct TestHost : Zelvo::WindowHost, sigslot::has_slots<> {
  // The host listens to its own signals; has_slots ends the connections when the host is
  // destroyed.
  TestHost() {
    windowMessage.connect(this, &TestHost::onMessage);
    activation.connect(this, &TestHost::onActivation);
  }
  bool isRunning() const override { return running; }

  void onMessage(HWND& /*hwnd*/, UINT& message, WPARAM& /*wParam*/, LPARAM& /*lParam*/) {
    // Recorded before the rewrite, so the list holds the message as it arrived. The parameter is a
    // reference, which is how the new value gets back to the sender.
    messages.push_back(message);
    if (message == rewriteFrom) {
      message = rewriteTo;
    }
  }
  void onActivation(const bool& active) { events->push_back(active ? "active" : "inactive"); }

  bool running = false;
  std::vector<UINT> messages;
  // With both values at 0 the rewrite turns message 0 into itself, so it has no effect until a
  // test sets them.
  UINT rewriteFrom = 0;  // a receiver that turns one message into another
  UINT rewriteTo = 0;
  // Not owned. SetUp points it at the fixture's list before a window exists, because onActivation
  // dereferences it without a check.
  Events* events = nullptr;
};

// The headless platform (a fresh null backend and window system, a scratch
// working folder with a "logs" folder) and a window whose signals and host are recorded in one
// list of events.
class MainWindow : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  // The platform comes up first because newWindow() constructs a window on it. backend_ points
  // into headless_ and is valid until TearDown resets that.
  void SetUp() override {
    backend_ = &headless_.emplace().backend();
    host_.events = &events_;
    newWindow();
  }

  void TearDown() override {
    window_.reset();
    headless_.reset();
  }

  void newWindow() {
    // Without this reset make_unique would construct the new window while the old one still
    // exists.
    window_.reset();
    window_ = std::make_unique<Zelvo::Window>(&host_);
    window_->created.connect(this, &MainWindow::onCreated);
    window_->titleChanged.connect(this, &MainWindow::onTitle);
    window_->sizeChanged.connect(this, &MainWindow::onSize);
    window_->fullscreenChanged.connect(this, &MainWindow::onFullscreen);
    // Drops whatever the old window's destruction recorded, so a loop over cases starts each one
    // with an empty list.
    events_.clear();
  }

  // The size is stored with false and takes effect at creation. Clearing the list removes
  // "created", so tests compare just what follows. A failed creation is reported here but does not
  // stop the test.
  HWND create(int width = 640, int height = 480) {
    window_->setSize(width, height, false);
    EXPECT_TRUE(window_->createWindow());
    events_.clear();
    return window_->getHWND();
  }

  // The main loop's pump: dispatches everything waiting; the exit code when
  // WM_QUIT came.
  std::optional<WPARAM> pump() {
    MSG msg;
    // Peeking without removing keeps GetMessageW from blocking on an empty queue; that is how the
    // loop ends when no WM_QUIT is waiting.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      const BOOL result = GetMessageW(&msg, nullptr, 0, 0);
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
      // GetMessageW answers 0 for WM_QUIT, whose wParam is the exit code.
      if (result == 0) {
        return msg.wParam;
      }
    }
    return std::nullopt;
  }

  RECT outerRect() const {
    // Starting at -1 makes a failed GetWindowRect visible: zeros would pass the checks that expect
    // a window at the top left corner.
    RECT rect{-1, -1, -1, -1};
    GetWindowRect(window_->getHWND(), &rect);
    return rect;
  }

  RECT clientRect() const {
    RECT rect{-1, -1, -1, -1};
    GetClientRect(window_->getHWND(), &rect);
    return rect;
  }

  // Call it only while the window exists, since the looked-up entry is dereferenced directly. The
  // reference is to the backend's own record, so a later call sees later changes.
  const platform::backend::WindowConfig& shown() const {
    return backend_->window(platform::win32::windowIdOf(window_->getHWND()))->config;
  }

  static int cursorCount() {
    // ShowCursor returns the new count, so one step up and one down reads it without changing it:
    // from 0 it goes to 1, back to 0, and 0 is returned.
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
  }

  static std::string windowLog() {
    // The path is relative to the scratch working folder. A file that cannot be opened gives an
    // empty string.
    std::ifstream in("logs/window.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void onCreated(HWND /*hwnd*/) { events_.push_back("created"); }
  void onTitle(HWND /*hwnd*/, const std::wstring& title) {
    events_.push_back("title " + platform::win32::toUtf8(title));
  }
  void onSize(HWND /*hwnd*/, const int& width, const int& height) {
    events_.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
  }
  void onFullscreen(HWND /*hwnd*/, const bool& on) {
    events_.push_back(on ? "fullscreen" : "windowed");
  }

  std::optional<testing_support::HeadlessPlatform> headless_;
  platform::backend::NullBackend* backend_ = nullptr;
  Events events_;
  TestHost host_;
  // Declared last and so destroyed first, before the host and the event list that its signals
  // reach.
  std::unique_ptr<Zelvo::Window> window_;
};

TEST_F(MainWindow, IsCreatedOnceVisibleAndCentredWithTheWantedSettings) {
  struct Case {
    int width, height;
    bool fitsDesktop;  // else it starts at the desktop's corner
  };
  // The second size is larger than the 1024 by 768 desktop in both directions, so centring would
  // put its corner at negative coordinates.
  for (const Case& c : {Case{640, 480, true}, Case{1200, 900, false}}) {
    SCOPED_TRACE(c.width);
    newWindow();
    window_->setTitle(L"Brevlund", true);  // stored until the window exists
    window_->setSize(c.width, c.height, true);
    EXPECT_FALSE(window_->show());
    ASSERT_TRUE(window_->createWindow());
    const HWND hwnd = window_->getHWND();
    // A second call succeeds but must keep the same handle and send no second "created". The title
    // and size set earlier are not announced either, although both were passed true.
    ASSERT_TRUE(window_->createWindow());
    EXPECT_EQ(window_->getHWND(), hwnd);
    EXPECT_EQ(events_, (Events{"created"}));

    EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE), static_cast<LONG>(kWindowedStyle));
    EXPECT_EQ(clientRect().right, c.width);
    EXPECT_EQ(clientRect().bottom, c.height);
    EXPECT_EQ(window_->getWidth(), c.width);
    EXPECT_EQ(window_->getHeight(), c.height);
    const RECT outer = outerRect();
    if (c.fitsDesktop) {
      // Left plus right is twice the horizontal centre, so a centred window gives 1024. An odd
      // remainder may shift the sum by one: an outer width of 647 placed at 188 ends at 835 and
      // gives 1023.
      EXPECT_LE(std::abs(outer.left + outer.right - 1024), 1);
      EXPECT_LE(std::abs(outer.top + outer.bottom - 768), 1);
    } else {
      EXPECT_EQ(outer.left, 0);
      EXPECT_EQ(outer.top, 0);
    }
    EXPECT_TRUE(shown().visible);
    EXPECT_TRUE(shown().decorated);
    EXPECT_EQ(shown().title, "Brevlund");
    EXPECT_TRUE(window_->show());
  }
  // Three windows were constructed by now, one in SetUp and two in the loop, yet the log is
  // expected to hold the lines of a single one, and the repeated createWindow() adds none.
  EXPECT_EQ(windowLog(),
            "Zelvo::Window::Window\n"
            "Zelvo::Window::createWindow\n"
            "Zelvo::Window::createWindow succeded!\n");
}

LRESULT CALLBACK refuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Answering WM_CREATE with -1 makes Windows destroy the new window and return a null handle from
  // the creation call.
  return message == WM_CREATE ? -1 : DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(MainWindow, FailedCreationIsLoggedAndLeavesNoWindow) {
  // A class of that name whose windows refuse to be created.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = refuseCreation;
  windowClass.lpszClassName = L"MYWINDOWCLASS";
  // Must succeed before createWindow() runs; otherwise nothing would refuse the creation and the
  // checks below would test the wrong case.
  ASSERT_NE(RegisterClassExW(&windowClass), 0);

  EXPECT_FALSE(window_->createWindow());
  EXPECT_EQ(window_->getHWND(), nullptr);
  EXPECT_FALSE(window_->apply());
  EXPECT_FALSE(window_->show());
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(windowLog(),
            "Zelvo::Window::Window\n"
            "Zelvo::Window::createWindow\n"
            "\tERROR CreateWindow failed\n");
}

TEST_F(MainWindow, ApplyChangesOnlyWhatDiffersButAlwaysHidesTheCursor) {
  create(640, 480);
  // The count is the baseline for the steps below, each of which is expected to lower it by one.
  const int hiddenBefore = cursorCount();

  window_->setSize(640, 480, true);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(cursorCount(), hiddenBefore - 1);
  // Windows shows the cursor while the count is 0 or more, so it has to be negative to be hidden.
  EXPECT_LT(cursorCount(), 0);
  EXPECT_FALSE(backend_->cursorVisible());

  window_->setTitle(L"Zelvö", false);
  EXPECT_TRUE(window_->apply());
  EXPECT_EQ(events_, (Events{"title Zelvö"}));
  EXPECT_EQ(shown().title, "Zelvö");
  EXPECT_FALSE(window_->apply());
  // Three applies have run: setSize with true, the apply that changed the title, and the one that
  // found nothing to change and returned false. Each took one off the count.
  EXPECT_EQ(cursorCount(), hiddenBefore - 3);
}

TEST_F(MainWindow, WindowedResizeKeepsTheCentreButNotBeyondTheTopLeftCorner) {
  struct Case {
    int x, y;  // where the window is moved first
    int width, height;
    bool clamped;
  };
  // The frame cancels out of the arithmetic. Going from 640x480 at 200,150 to 800x560 moves the
  // corner to 200 - 80 = 120 and 150 - 40 = 110. From 10,10 to 1000x700 it would be -170 and -100,
  // so both are held at 0.
  for (const Case& c : {Case{200, 150, 320, 240, false}, Case{200, 150, 800, 560, false},
                        Case{10, 10, 1000, 700, true}}) {
    SCOPED_TRACE(c.width);
    newWindow();
    const HWND hwnd = create(640, 480);
    const RECT start = outerRect();
    // Passing the present outer size back moves the window without resizing it. The list is not
    // cleared afterwards, so the move itself must not be announced.
    SetWindowPos(hwnd, HWND_NOTOPMOST, c.x, c.y, start.right - start.left, start.bottom - start.top,
                 0);
    const RECT before = outerRect();

    window_->setSize(c.width, c.height, true);
    EXPECT_EQ(events_,
              (Events{"size " + std::to_string(c.width) + "x" + std::to_string(c.height)}));
    EXPECT_EQ(clientRect().right, c.width);
    EXPECT_EQ(clientRect().bottom, c.height);
    const RECT after = outerRect();
    if (c.clamped) {
      EXPECT_EQ(after.left, 0);
      EXPECT_EQ(after.top, 0);
    } else {
      // The sums are twice the centre, so a tolerance of 2 lets the centre shift by one pixel.
      EXPECT_LE(std::abs((after.left + after.right) - (before.left + before.right)), 2);
      EXPECT_LE(std::abs((after.top + after.bottom) - (before.top + before.bottom)), 2);
    }
  }
}

TEST_F(MainWindow, FullScreenCoversTheScreenAndReportsTheScreenSize) {
  create(640, 480);
  window_->setFullscreen(true, true);
  // Entering full screen sends no size event, although the width and height reported afterwards
  // are the screen's.
  EXPECT_EQ(events_, (Events{"fullscreen"}));
  EXPECT_EQ(GetWindowLongW(window_->getHWND(), GWL_STYLE),
            static_cast<LONG>(WS_BORDER | WS_VISIBLE));
  EXPECT_TRUE(shown().fullscreen);
  EXPECT_EQ(shown().x, 0);
  EXPECT_EQ(shown().y, 0);
  EXPECT_EQ(shown().width, 1024);
  EXPECT_EQ(shown().height, 768);

  // A new size is stored and announced, but the screen is still covered.
  events_.clear();
  window_->setSize(800, 600, true);
  EXPECT_EQ(events_, (Events{"size 800x600"}));
  EXPECT_TRUE(shown().fullscreen);
  // While full screen, the getters answer with the screen's size and not with the 800x600 just
  // stored.
  EXPECT_EQ(window_->getWidth(), 1024);
  EXPECT_EQ(window_->getHeight(), 768);
}

TEST_F(MainWindow, LeavingFullScreenWithTheSameSizeRecentresTheWindow) {
  create(640, 480);
  const RECT centred = outerRect();
  window_->setFullscreen(true, true);
  events_.clear();

  window_->setFullscreen(false, true);
  // The size is announced although it is the one stored before, and it comes ahead of "windowed".
  EXPECT_EQ(events_, (Events{"size 640x480", "windowed"}));
  EXPECT_EQ(GetWindowLongW(window_->getHWND(), GWL_STYLE), static_cast<LONG>(kWindowedStyle));
  const RECT after = outerRect();
  EXPECT_EQ(after.left, centred.left);
  EXPECT_EQ(after.top, centred.top);
  EXPECT_EQ(after.right, centred.right);
  EXPECT_EQ(after.bottom, centred.bottom);
  EXPECT_TRUE(shown().decorated);
  EXPECT_FALSE(shown().fullscreen);
  EXPECT_EQ(window_->getWidth(), 640);
}

TEST_F(MainWindow, MessagesReachTheHostOnlyWhileItsLoopRunsButActivationAlways) {
  const HWND hwnd = create();
  const platform::backend::WindowId id = platform::win32::windowIdOf(hwnd);
  backend_->injectEvent({.kind = Kind::FocusLost, .window = id});
  backend_->injectEvent({.kind = Kind::FocusGained, .window = id});
  EXPECT_EQ(pump(), std::nullopt);
  // The focus changes were dispatched, as the two activation events show, but with the loop not
  // running no message was passed on.
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(events_, (Events{"inactive", "active"}));

  events_.clear();
  host_.running = true;
  PostMessageW(hwnd, WM_USER, 0, 0);
  backend_->injectEvent({.kind = Kind::FocusLost, .window = id});
  EXPECT_EQ(pump(), std::nullopt);
  // The posted message and the focus loss arrive in the order they were queued; the latter reaches
  // the host as WM_ACTIVATE.
  EXPECT_EQ(host_.messages, (std::vector<UINT>{WM_USER, WM_ACTIVATE}));
  EXPECT_EQ(events_, (Events{"inactive"}));
}

TEST_F(MainWindow, TheWindowHandlesAMessageAsTheHostsReceiversLeftIt) {
  const HWND hwnd = create();
  // Needed for the rewrite: while the loop is not running the host is not shown the message, and
  // WM_CLOSE would take effect.
  host_.running = true;
  host_.rewriteFrom = WM_CLOSE;
  host_.rewriteTo = WM_USER;
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_NE(platform::win32::windowIdOf(hwnd), 0u);  // still there
  EXPECT_EQ(pump(), std::nullopt);
}

TEST_F(MainWindow, ClosingTheWindowEndsTheProgramWithExitCodeZero) {
  const HWND hwnd = create();
  backend_->injectEvent(
      {.kind = Kind::CloseRequested, .window = platform::win32::windowIdOf(hwnd)});
  // One pump carries the whole chain, from the close request through the window's destruction to
  // WM_QUIT.
  EXPECT_EQ(pump(), WPARAM{0});
  EXPECT_EQ(platform::win32::windowIdOf(hwnd), 0u);  // gone

  // Destroying the object later destroys nothing more and asks for nothing.
  window_.reset();
  MSG msg;
  // pump() has already taken the WM_QUIT, so a second one posted by the destructor would show up
  // here.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MainWindow, PressingTheFramePausesLikeDeactivationUntilReleasedOrMoved) {
  struct Case {
    std::vector<std::pair<UINT, WPARAM>> messages;
    Events expected;
  };
  // In the second case the first move ends the pause and the second adds nothing. In the last,
  // four messages give three entries, none of them "active", because the window was inactive
  // before the press.
  const Case cases[] = {
      {{{WM_NCLBUTTONDOWN, 0}, {WM_NCLBUTTONUP, 0}}, {"inactive", "active"}},
      {{{WM_NCLBUTTONDOWN, 0}, {WM_NCMOUSEMOVE, 0}, {WM_NCMOUSEMOVE, 0}}, {"inactive", "active"}},
      {{{WM_NCMOUSEMOVE, 0}}, {}},
      // Pressed while inactive: nothing resumes the game.
      {{{WM_ACTIVATE, WA_INACTIVE},
        {WM_NCLBUTTONDOWN, 0},
        {WM_NCMOUSEMOVE, 0},
        {WM_NCLBUTTONUP, 0}},
       {"inactive", "inactive", "inactive"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messages.size());
    // A new window for each case, so that a press or an inactive state left by the previous one
    // cannot carry over.
    newWindow();
    const HWND hwnd = create();
    for (const auto& [message, wParam] : c.messages) {
      // SendMessageW calls the window procedure directly, so the events are recorded without
      // pump().
      SendMessageW(hwnd, message, wParam, 0);
    }
    EXPECT_EQ(events_, c.expected);
  }
}

TEST_F(MainWindow, LoadTakesTheSizeAttributesThatArePresentAndSaveWritesTheWantedSize) {
  struct Case {
    std::optional<int> sizeX, sizeY;
    int width, height;
  };
  for (const Case& c : {Case{800, 600, 800, 600}, Case{std::nullopt, 600, 300, 600},
                        Case{1024, std::nullopt, 1024, 200}}) {
    // The same window serves all cases, so the size is put back first. Without SIZE_X the width
    // stays at this 300, and without SIZE_Y the height stays at this 200. No window is created
    // here; load and save work on the stored size.
    window_->setSize(300, 200, false);
    Zelvo::XMLNode config(L"D3D");
    if (c.sizeX) {
      config.addAttribute(new Zelvo::XMLAttribute(L"SIZE_X", *c.sizeX));
    }
    if (c.sizeY) {
      config.addAttribute(new Zelvo::XMLAttribute(L"SIZE_Y", *c.sizeY));
    }
    EXPECT_TRUE(window_->load(&config));

    Zelvo::XMLNode saved(L"D3D");
    EXPECT_TRUE(window_->save(&saved));
    // Asserted, because the lines below dereference both attributes.
    ASSERT_NE(saved.getAttribute(L"SIZE_X"), nullptr);
    ASSERT_NE(saved.getAttribute(L"SIZE_Y"), nullptr);
    EXPECT_EQ(saved.getAttribute(L"SIZE_X")->getInt(), c.width);
    EXPECT_EQ(saved.getAttribute(L"SIZE_Y")->getInt(), c.height);
  }
  EXPECT_FALSE(window_->load(nullptr));
}

}  // namespace
