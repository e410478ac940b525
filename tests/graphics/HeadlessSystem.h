#pragma once
// The window system a test of the device starts from: the engine every test
// shares, on the null backend with no windows and no device test hooks left
// by an earlier test.
//
// HeadlessSystem adds a scratch working folder whose "logs" folder receives
// the program's logs, and installs the test's manual clock. A fixture
// enters it in SetUp and leaves it in TearDown, once its device is gone:
//
//   void SetUp() override { backend = &system.enter(clock); }
//   void TearDown() override { /* drop the device */ system.leave(); }

#include <core/LogModule.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Windows.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/ScratchDir.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace graphics_test {

inline platform::NullBackend& freshWindowSystem() {
  engine();
  platform::NullBackend& backend = platform::installNullBackend();
  platform::resetWindowsForTest();
  platform::d3d9::resetTestHooks();
  return backend;
}

class HeadlessSystem {
 public:
  // The engine is built first, in the folder the test program started in.
  platform::NullBackend& enter(platform::ManualClock& clock) {
    engine();
    std::filesystem::create_directory(scratch_ / "logs");
    std::filesystem::current_path(scratch_.path());
    Zelvo::reopenLogFiles();
    platform::NullBackend& backend = freshWindowSystem();
    platform::setClock(&clock);
    return backend;
  }

  void leave() {
    platform::setClock(nullptr);
    platform::d3d9::resetTestHooks();
    platform::resetWindowsForTest();
    std::filesystem::current_path(previousFolder_);
  }

  // A log file of the program, as written so far.
  std::string log(const std::string& name) const {
    std::ifstream in(scratch_ / "logs" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path previousFolder_ = std::filesystem::current_path();
  testing_support::ScratchDir scratch_;
};

}  // namespace graphics_test
