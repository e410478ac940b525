#pragma once
// The window system a test of the device starts from: the engine every test
// shares, on the null backend with no windows and no device test hooks left
// by an earlier test.
//
// HeadlessSystem enters the headless platform (tests/support/
// HeadlessPlatform.h) with the test's manual clock. A fixture
// enters it in SetUp and leaves it in TearDown, once its device is gone:
//
//   void SetUp() override { backend = &system.enter(clock); }
//   void TearDown() override { /* drop the device */ system.leave(); }

#include <optional>
#include <string>

#include <platform/ResetForTests.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Clock.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/HeadlessPlatform.h>

namespace graphics_test {

// The shared engine on a freshly reset platform.
inline platform::backend::NullBackend& freshWindowSystem() {
  engine();
  return platform::resetForTests();
}

class HeadlessSystem {
 public:
  // The engine is built first, in the folder the test program started in.
  platform::backend::NullBackend& enter(platform::win32::ManualClock& clock) {
    engine();
    return platform_.emplace(&clock).backend();
  }

  void leave() { platform_.reset(); }

  // A log file of the program, as written so far.
  std::string log(const std::string& name) const { return platform_->log(name); }

 private:
  std::optional<testing_support::HeadlessPlatform> platform_;
};

}  // namespace graphics_test
