#pragma once
// The headless platform a test of the engine's modules runs on, entered in
// the constructor and left in the destructor:
//
//  - every platform hook reset (platform::resetForTests): a fresh null
//    backend, no windows, no device or input test hooks;
//  - the test's manual clock, when it brings one (the system clock without);
//  - a scratch working folder with a "logs" folder, the program's log files
//    reopened there (WorkFolder);
//  - XDG_DATA_HOME and HOME inside that folder, so saved settings land there.
//
// Leaving resets the hooks again and puts the environment, the working
// folder and the log files back. A fixture holds one in a std::optional,
// entered in SetUp (after the shared engine is built, in the folder the test
// program started in) and left in TearDown.

#include <platform/ResetForTests.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Clock.h>
#include <tests/support/ScopedEnvironment.h>
#include <tests/support/WorkFolder.h>

namespace testing_support {

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(platform::win32::ManualClock* clock = nullptr)
      : backend_(platform::resetForTests()) {
    platform::win32::setClock(clock);
    environment_.set("XDG_DATA_HOME", (folder_ / "xdg").string());
    environment_.set("HOME", (folder_ / "home").string());
  }
  ~HeadlessPlatform() { platform::resetForTests(); }
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  platform::backend::NullBackend& backend() const { return backend_; }
  const WorkFolder& folder() const { return folder_; }
  // A log file of the program, as written so far.
  std::string log(const std::string& name) const { return folder_.log(name); }

 private:
  platform::backend::NullBackend& backend_;
  WorkFolder folder_;
  ScopedEnvironment environment_;
};

}  // namespace testing_support
