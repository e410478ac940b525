#include <csignal>

#include <gtest/gtest.h>

#include <core/ZelvoEngine.h>
#include <game/app/ShutdownSignals.h>
#include <tests/graphics/TestEngine.h>

namespace {

using graphics_test::engine;
using TimeManagement::ShutdownSignals;

// The first signal is only noted (the main thread turns it into a close of
// the main window); a second one, while the shut-down runs, ends the program
// at once. Each case runs in a child process of its own.
TEST(ShutdownSignalsDeathTest, TheFirstSignalIsNotedTheSecondEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          ShutdownSignals signals(engine());
          std::raise(signal);
          if (!ShutdownSignals::pending()) {
            std::_Exit(1);
          }
          std::raise(signal);
          std::_Exit(2);
        },
        ::testing::KilledBySignal(signal), "");
  }
}

// Once the signals are handed back, a signal acts as it did before.
TEST(ShutdownSignalsDeathTest, LeavingPutsThePreviousHandlersBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::signal(SIGTERM, SIG_IGN);
        { ShutdownSignals signals(engine()); }
        std::raise(SIGTERM);
        std::_Exit(ShutdownSignals::pending() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
