#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <core/ZelvoEngine.h>
#include <game/app/ShutdownSignals.h>
#include <platform/win32/FileSystem.h>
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

// A second signal that comes while a file is written (here: while the
// write runs into the file-size limit) ends the program at once, and takes
// the write back: the old file stays whole and no temporary file is left.
TEST(ShutdownSignalsDeathTest, ASecondSignalDuringAWriteLeavesTheOldFileAndNoTemporary) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string old = "the settings as they were";
  std::ofstream("signalled.cfg", std::ios::binary) << old;
  const auto writeWhenSignalledTwice = [] {
    ShutdownSignals signals(engine());
    std::raise(SIGTERM);
    struct sigaction overLimit {};
    overLimit.sa_handler = [](int) { std::raise(SIGTERM); };
    sigemptyset(&overLimit.sa_mask);
    sigaction(SIGXFSZ, &overLimit, nullptr);
    const rlimit small{8, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string bytes(4096, 'x');
    platform::win32::writeFile(L"signalled.cfg", bytes.data(), bytes.size());
    std::_Exit(1);
  };
  EXPECT_EXIT(writeWhenSignalledTwice(), ::testing::KilledBySignal(SIGTERM), "");
  std::ifstream in("signalled.cfg", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("signalled.cfg.tmp")) << entry.path();
  }
}

}  // namespace
