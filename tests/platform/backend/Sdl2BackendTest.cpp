#include <vector>

#include <gtest/gtest.h>

#include <platform/backend/sdl2/Sdl2Backend.h>
#include <tests/support/Sanitizers.h>

namespace {

struct Sdl2Recorder : platform::backend::EventSink {
  void onBackendEvent(const platform::backend::BackendEvent& event) override {
    events.push_back(event);
  }
  std::vector<platform::backend::BackendEvent> events;
};

// Runs only where a display can be opened (for instance under xvfb-run), and
// not under the address sanitizer: the desktop-bus library SDL loads keeps
// memory past its unloading, which the leak check would blame on this test.
TEST(Sdl2Backend, OpensAWindowPresentsAFrameAndReadsEvents) {
#if ZELVO_ADDRESS_SANITIZER
  GTEST_SKIP() << "not with the address sanitizer";
#endif
  auto backend = platform::backend::createSdl2Backend(true);
  if (!backend) {
    GTEST_SKIP() << "no display";
  }
  EXPECT_STREQ(backend->name(), "sdl2");
  const platform::backend::DisplayMode desktop = backend->desktopMode();
  EXPECT_GT(desktop.width, 0);
  EXPECT_FALSE(backend->displayModes().empty());
  EXPECT_GT(backend->usableArea().width, 0);

  platform::backend::WindowConfig config;
  config.title = "Sdl2 smoke test \xC3\xA4";
  config.width = 64;
  config.height = 48;
  const platform::backend::WindowId id = backend->createWindow(config);
  ASSERT_NE(id, 0u);
  std::vector<std::uint32_t> frame(64 * 48, 0xFF336699);
  backend->present(id, frame.data(), 64, 48, 64 * 4);
  backend->setCursorVisible(false);
  config.fullscreen = true;
  config.decorated = false;
  backend->configureWindow(id, config);
  backend->present(id, frame.data(), 64, 48, 64 * 4);
  backend->raiseWindow(id);

  Sdl2Recorder sink;
  for (int i = 0; i < 20; ++i) {
    backend->waitEvents(10);
    backend->pumpEvents(sink);
  }
  for (const platform::backend::BackendEvent& event : sink.events) {
    EXPECT_TRUE(event.window == id || event.window == 0);
  }
  backend->destroyWindow(id);
  backend->destroyWindow(id);
}

}  // namespace
