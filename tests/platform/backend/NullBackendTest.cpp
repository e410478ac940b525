/*
 * Drives the null backend by the calls a program and a test would make on it. Injected events wait
 * in the backend until pumpEvents hands them to a sink, presented frames are kept per window for
 * reading back, and controllers are attached, set and polled by id. The first test works on the
 * process-wide backend and restores it; the others build their own and share nothing.
 */
#include <vector>

#include <gtest/gtest.h>

#include <platform/backend/null/NullBackend.h>
#include <tests/support/ScopedEnvironment.h>

namespace {

using Kind = platform::backend::BackendEvent::Kind;

struct Recorder : platform::backend::EventSink {
  void onBackendEvent(const platform::backend::BackendEvent& event) override {
    events.push_back(event);
  }
  std::vector<platform::backend::BackendEvent> events;
};

TEST(NullBackend, IsChosenWhenTheEnvironmentAsksForIt) {
  testing_support::ScopedEnvironment environment;
  environment.set("ZELVO_BACKEND", "null");
  // With no backend installed, current() has to choose one, so the variable must already be set
  // here.
  auto previous = platform::backend::replaceBackend(nullptr);
  EXPECT_STREQ(platform::backend::current().name(), "null");
  // Later tests in the same process get the earlier backend back, even after a mismatch, since
  // EXPECT does not leave the test.
  platform::backend::replaceBackend(std::move(previous));
}

TEST(NullBackend, HandsInjectedEventsToTheSinkOnceInOrder) {
  platform::backend::NullBackend backend;
  backend.injectEvent({.kind = Kind::KeyDown, .key = 1});
  backend.injectEvent({.kind = Kind::MouseMove, .x = 5});
  // Asking whether events wait must not use them up: the sink still receives both below.
  EXPECT_TRUE(backend.waitEvents(0));
  Recorder sink;
  backend.pumpEvents(sink);
  // The second pump finds nothing left, so the count stays at two.
  backend.pumpEvents(sink);
  ASSERT_EQ(sink.events.size(), 2u);
  EXPECT_EQ(sink.events[0].kind, Kind::KeyDown);
  EXPECT_EQ(sink.events[1].x, 5);
  EXPECT_FALSE(backend.waitEvents(1000)) << "nothing can arrive";
}

TEST(NullBackend, KeepsTheLastFrameOfEachWindowWithoutRowPadding) {
  platform::backend::NullBackend backend;
  const platform::backend::WindowId id = backend.createWindow({});
  // Two rows of two pixels, each row padded to 12 bytes.
  const std::uint32_t padded[] = {0xFF000001, 0xFF000002, 0xDEADBEEF,
                                  0xFF000003, 0xFF000004, 0xDEADBEEF};
  // The pitch counts bytes: 8 of each 12 are pixels, and the 0xDEADBEEF word after them must not
  // reach the kept frame.
  backend.present(id, padded, 2, 2, 12);
  backend.present(id, padded, 2, 2, 4);  // pitch shorter than a row: refused
  const auto* frame = backend.lastFrame(id);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->presentCount, 1);
  EXPECT_EQ(frame->pixels,
            (std::vector<std::uint32_t>{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}));
  backend.destroyWindow(id);
  EXPECT_EQ(backend.lastFrame(id), nullptr);
  backend.present(id, padded, 2, 2, 12);  // a window that is gone: ignored
  EXPECT_EQ(backend.lastFrame(id), nullptr);
}

// Controllers are attached at rest; states are kept to the announced counts
// so readers can index them by the counts.
TEST(NullBackend, ReportsAttachedControllersAndTheirStatesSizedByTheirCounts) {
  platform::backend::NullBackend backend;
  backend.attachController({.id = 4, .name = "Pad", .axes = 2, .buttons = 3, .hats = 1});
  backend.attachController({.id = 5, .name = "Stick", .axes = 1});
  // Three axes are cut to the announced two, one button is filled up with zeros to three, and the
  // hat left out reads 0.
  backend.setControllerState(4, {.axes = {100, -5, 7}, .buttons = {1}});
  backend.setControllerState(6, {.axes = {1}});  // unknown: ignored
  ASSERT_EQ(backend.controllers().size(), 2u);
  EXPECT_EQ(backend.controllers()[1].name, "Stick");
  platform::backend::ControllerState state;
  ASSERT_TRUE(backend.controllerState(4, state));
  EXPECT_EQ(state.axes, (std::vector<int>{100, -5}));
  EXPECT_EQ(state.buttons, (std::vector<std::uint8_t>{1, 0, 0}));
  EXPECT_EQ(state.hats, (std::vector<std::uint8_t>{0}));
  backend.detachController(4);
  EXPECT_FALSE(backend.controllerState(4, state));
  EXPECT_EQ(backend.controllers().size(), 1u);
}

}  // namespace
