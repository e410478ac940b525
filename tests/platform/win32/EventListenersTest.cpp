/*
 * Follows injected backend events to registered listeners while the window system turns the same
 * events into window messages. Listeners are called as the queue is drained, after the focus has
 * changed, and may remove one another during a call.
 */
#include <platform/win32/EventListeners.h>
#include <tests/platform/win32/Win32Fixture.h>

namespace win32_test {
namespace {

using EventListeners = Win32Test;
using Kind = platform::backend::BackendEvent::Kind;

// Records each event with the focus the window system had when it arrived;
// one of them removes the other on its first event.
struct Listener : platform::backend::EventSink {
  void onBackendEvent(const platform::backend::BackendEvent& event) override {
    seen.push_back({event.kind, GetFocus()});
    if (removes) {
      platform::win32::removeEventListener(removes);
      removes = nullptr;
    }
  }
  std::vector<std::pair<Kind, HWND>> seen;
  platform::backend::EventSink* removes = nullptr;
};

TEST_F(EventListeners, SeeEachEventAfterItsWindowMessagesUntilRemoved) {
  const HWND hwnd = createWindow();
  const platform::backend::WindowId id = platform::win32::windowIdOf(hwnd);
  Listener first, second;
  // The second listener is registered later, so it is removed while the event has not reached it
  // yet; the list has to bear a removal in the middle of a round.
  first.removes = &second;
  platform::win32::addEventListener(&first);
  platform::win32::addEventListener(&first);  // once is enough
  platform::win32::addEventListener(&second);
  inject({.kind = Kind::FocusGained, .window = id});
  inject({.kind = Kind::KeyDown, .window = id, .key = 0x1E});
  EXPECT_EQ(drain(), (std::vector<UINT>{WM_ACTIVATE, WM_KEYDOWN}));
  // Two events, two entries: registering twice brought no duplicates, and the FocusLost below must
  // not add a third, though it still clears the focus.
  platform::win32::removeEventListener(&first);
  inject({.kind = Kind::FocusLost, .window = id});
  drain();
  ASSERT_EQ(first.seen.size(), 2u);
  EXPECT_EQ(first.seen[0], std::make_pair(Kind::FocusGained, hwnd)) << "focus already set";
  EXPECT_EQ(first.seen[1].first, Kind::KeyDown);
  EXPECT_TRUE(second.seen.empty()) << "removed while the first event was handed out";
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
}  // namespace win32_test
