/*
 * Checks the audio output of two backends. With the null backend the test plays the device itself
 * and pulls frames, so it can count exactly when the callback runs. With SDL's dummy driver the
 * callback comes from another thread, and the test waits for it under a mutex. A stream opens
 * paused, and pauseAudio(false) must follow before the callback is asked for samples.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include <platform/backend/null/NullBackend.h>
#include <platform/backend/sdl2/Sdl2Backend.h>
#include <tests/support/Sanitizers.h>
#include <tests/support/ScopedEnvironment.h>

namespace {

using platform::backend::AudioFormat;
using platform::backend::AudioSpec;

TEST(NullAudio, IsPulledThroughTheCallbackOnlyWhileOpenAndPlaying) {
  platform::backend::NullBackend backend;
  // Eight samples are 4 frames of 2 channels. The -1 shows whether a pull wrote anything, since
  // silence is 0.
  std::vector<float> out(8, -1.0f);
  EXPECT_FALSE(backend.pullAudio(out.data(), 4));

  int calls = 0;
  auto fill = [&](void* buffer, int frames) {
    ++calls;
    auto* samples = static_cast<float*>(buffer);
    for (int i = 0; i < frames * 2; ++i) {
      samples[i] = 0.25f;
    }
  };
  ASSERT_TRUE(backend.openAudio({44100, 2, AudioFormat::Float32}, fill));
  EXPECT_FALSE(backend.openAudio({44100, 2, AudioFormat::Float32}, fill)) << "one stream at a time";
  EXPECT_TRUE(backend.audioPaused()) << "opened paused";
  // A paused stream still answers true and fills the buffer with silence, but leaves the callback
  // alone.
  EXPECT_TRUE(backend.pullAudio(out.data(), 4));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(out, std::vector<float>(8, 0.0f));

  backend.pauseAudio(false);
  EXPECT_TRUE(backend.pullAudio(out.data(), 4));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(out, std::vector<float>(8, 0.25f));

  backend.closeAudio();
  EXPECT_FALSE(backend.pullAudio(out.data(), 4));
  EXPECT_EQ(calls, 1);
  backend.closeAudio();  // closing twice is harmless
}

TEST(NullAudio, RefusesBadSpecsAndAMachineWithoutSound) {
  platform::backend::NullBackend backend;
  auto fill = [](void*, int) {};
  // One thing is wrong in each: the rate, the channel count, the callback. After sound is switched
  // off, a good spec is refused too.
  EXPECT_FALSE(backend.openAudio({0, 2, AudioFormat::Float32}, fill));
  EXPECT_FALSE(backend.openAudio({44100, 0, AudioFormat::Int16}, fill));
  EXPECT_FALSE(backend.openAudio({44100, 2, AudioFormat::Int16}, nullptr));
  backend.setAudioAvailable(false);
  EXPECT_FALSE(backend.openAudio({44100, 2, AudioFormat::Int16}, fill));
  EXPECT_FALSE(backend.audioOpen());
  // One channel of 2 bytes makes 2; two channels of 4 bytes make 8.
  EXPECT_EQ(platform::backend::audioFrameBytes({22050, 1, AudioFormat::Int16}), 2);
  EXPECT_EQ(platform::backend::audioFrameBytes({22050, 2, AudioFormat::Float32}), 8);
}

// SDL's dummy audio driver pulls on its own thread like a real device. The
// wait is for an event, with a bound only against a hang.
TEST(Sdl2Audio, PullsTheCallbackOnItsThreadUntilClosed) {
#if ZELVO_ADDRESS_SANITIZER
  GTEST_SKIP() << "not with the address sanitizer (SDL's libraries keep memory)";
#endif
  testing_support::ScopedEnvironment environment;
  // SDL chooses its drivers while starting, so both variables must be set before the backend is
  // created.
  environment.set("SDL_AUDIODRIVER", "dummy");
  environment.set("SDL_VIDEODRIVER", "dummy");
  auto backend = platform::backend::createSdl2Backend(false);
  if (!backend) {
    GTEST_SKIP() << "SDL does not start here";
  }
  std::mutex mutex;
  std::condition_variable pulled;
  int frames = 0;
  const bool opened = backend->openAudio({44100, 2, AudioFormat::Int16}, [&](void*, int count) {
    // This runs on SDL's thread while the test reads the same counter, hence the lock.
    std::lock_guard<std::mutex> lock(mutex);
    frames += count;
    pulled.notify_all();
  });
  if (!opened) {
    GTEST_SKIP() << "no SDL audio driver";
  }
  backend->pauseAudio(false);
  {
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is also checked before waiting, so a callback that ran earlier is not missed.
    // The block ends before the close below: holding the lock there would stop the callback that
    // the close waits for.
    EXPECT_TRUE(pulled.wait_for(lock, std::chrono::seconds(20), [&] { return frames > 0; }));
  }
  backend->closeAudio();  // returns once the callback has run for the last time
}

}  // namespace
