/*
 * Plays intro clips in the engine's main window on the null backend and checks the returned
 * result, the last frame, the pointer and the number of sleeps. Each test runs inside withEngine,
 * opens the window, puts the clip file in place and queues any event before calling play(), which
 * returns only when the video has ended or been stopped. The sleep count tells how many polling
 * passes the player waited through, so the tests need no real time.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/IntroVideoPlayer.h>
#include <core/ZelvoEngine.h>
#include <platform/backend/ScanCodes.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Windows.h>
#include <tests/core/EngineHarness.h>
#include <tests/platform/dshow/clip/ClipWriter.h>

namespace {

using engine_test::Harness;
using engine_test::withEngine;
using Kind = platform::backend::BackendEvent::Kind;

const std::vector<std::uint32_t> kColours = dshow_test::eightColourClip().colours;

platform::backend::NullBackend& nullBackend() {
  // static_cast checks nothing, so the current backend has to be a NullBackend whenever this is
  // called.
  return static_cast<platform::backend::NullBackend&>(platform::backend::current());
}

// The engine's main window and the eight-colour clip (0.8 s) as the intro in
// the working folder.
HWND prepare(Harness& h) {
  EXPECT_EQ(dshow_test::writeClip("intro.wmv", dshow_test::eightColourClip()), "");
  EXPECT_TRUE(h.engine->getWindow().createWindow());
  return h.engine->getWindow().getHWND();
}

const platform::backend::NullBackend::Frame* shown(HWND window) {
  return nullBackend().lastFrame(platform::win32::windowIdOf(window));
}

// Whether the window's last frame has the window's size and shows `rgb`.
bool showsAtWindowSize(Harness& h, std::uint32_t rgb) {
  const platform::backend::NullBackend::Frame* frame = shown(h.engine->getWindow().getHWND());
  // No frame at all, or one of another size, fails before any colour is compared.
  if (!frame || frame->width != h.engine->getWindow().getWidth() ||
      frame->height != h.engine->getWindow().getHeight()) {
    return false;
  }
  for (const std::uint32_t pixel : frame->pixels) {
    if (!dshow_test::looksLike(pixel, rgb)) {
      return false;
    }
  }
  return true;
}

TEST(IntroVideoPlayer, PlaysToTheEndAndLeavesWithoutAnotherSleep) {
  withEngine([](Harness& h) {
    prepare(h);
    const auto played = Zelvo::IntroVideoPlayer(L"intro.wmv").play();
    EXPECT_FALSE(played.quit);
    EXPECT_EQ(played.result, S_OK);
    // Eight polls of 100 ms reach the end; the pass that reads it sleeps no more.
    EXPECT_EQ(h.clock->sleepCount(), 8);
    EXPECT_TRUE(showsAtWindowSize(h, kColours.back()));
    // The game draws its own pointer.
    EXPECT_FALSE(nullBackend().cursorVisible());
  });
}

TEST(IntroVideoPlayer, EscapeHeldAtTheStartStopsAfterTheFirstPass) {
  withEngine([](Harness& h) {
    const HWND window = prepare(h);
    nullBackend().injectEvent(
        {.kind = Kind::KeyDown, .window = platform::win32::windowIdOf(window), .key = DIK_ESCAPE});
    const auto played = Zelvo::IntroVideoPlayer(L"intro.wmv").play();
    EXPECT_FALSE(played.quit);
    EXPECT_EQ(played.result, S_OK);
    EXPECT_EQ(h.clock->sleepCount(), 1);
    // The clip's 0.8 s hold eight colours of 100 ms each, so the one sleep of 100 ms moves it on
    // to the second colour, index 1.
    EXPECT_TRUE(showsAtWindowSize(h, kColours[1]));
  });
}

TEST(IntroVideoPlayer, ClosingTheWindowEndsTheVideoAndTheEngineBeforeItStarts) {
  withEngine([](Harness& h) {
    const HWND window = prepare(h);
    nullBackend().injectEvent(
        {.kind = Kind::CloseRequested, .window = platform::win32::windowIdOf(window)});
    const auto played = Zelvo::IntroVideoPlayer(L"intro.wmv").play();
    EXPECT_TRUE(played.quit);
    EXPECT_EQ(played.result, S_OK);
    EXPECT_EQ(h.clock->sleepCount(), 1);
    // The close request outlasts play(): a run() called afterwards returns -1 without a single
    // pass.
    EXPECT_EQ(h.engine->run(), -1);
    EXPECT_EQ(h.services->passes, 0);
  });
}

TEST(IntroVideoPlayer, AVideoThatCannotBePlayedIsSkippedAtOnce) {
  struct Case {
    const char* name;
    const char* bytes;  // null: no file
  };
  const Case cases[] = {{"missing", nullptr}, {"not a video", "intro, but not a video"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withEngine([&](Harness& h) {
      // A failed ASSERT leaves only this lambda, so the loop still goes on to the next case.
      ASSERT_TRUE(h.engine->getWindow().createWindow());
      if (c.bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before play() opens it.
        std::ofstream("intro.wmv", std::ios::binary) << c.bytes;
      }
      const auto played = Zelvo::IntroVideoPlayer(L"intro.wmv").play();
      EXPECT_FALSE(played.quit);
      EXPECT_TRUE(FAILED(played.result));
      EXPECT_EQ(h.clock->sleepCount(), 0);
      // With no frame shown and the pointer still visible, a failed start leaves the window as it
      // was.
      EXPECT_EQ(shown(h.engine->getWindow().getHWND()), nullptr);
      EXPECT_TRUE(nullBackend().cursorVisible());
    });
  }
}

}  // namespace
