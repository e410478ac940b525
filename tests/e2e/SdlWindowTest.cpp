// The main window on a real X display: the checks of e2e_sdl_window_modes,
// run on the sdl2 backend on a virtual display of their own.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/e2e/Launch.h>
#include <tests/support/ScratchDir.h>

namespace {

#ifdef ZELVO_SDL_WINDOW_MODES
constexpr const char* kChecks = ZELVO_SDL_WINDOW_MODES;
#else
constexpr const char* kChecks = nullptr;
#endif

class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* missing = e2e_test::virtualDisplayMissing(kChecks)) {
      GTEST_SKIP() << missing;
    }
    std::filesystem::create_directory(scratch_ / "logs");
  }

  // Runs the check named `test` on a virtual display and expects it to
  // run, not skip, and pass.
  void expectCheckPasses(const std::string& test, bool withWindowManager) {
    std::map<std::string, std::string> environment{{"ZELVO_BACKEND", "sdl2"},
                                                   {"ZELVO_NO_DIALOGS", "1"},
                                                   {"HOME", (scratch_ / "home").string()},
                                                   {"XDG_DATA_HOME", (scratch_ / "data").string()}};
    const std::filesystem::path report = scratch_ / "checks.xml";
    std::vector<std::string> command{kChecks, "--gtest_filter=SdlWindow." + test,
                                     "--gtest_output=xml:" + report.string()};
    if (withWindowManager) {
      // The display's own core font: a virtual display may have no other.
      command.insert(command.begin(), {"sh", "-c", "evilwm -fn fixed & exec \"$@\"", "sh"});
      environment["ZELVO_E2E_WINDOW_MANAGER"] = "1";
    }
    EXPECT_EQ(e2e_test::run(e2e_test::onVirtualDisplay(command), scratch_.path(), environment), 0);
    const std::string ran = e2e_test::read(report);
    EXPECT_NE(ran.find("<testsuites tests=\"1\""), std::string::npos) << ran;
    EXPECT_EQ(ran.find("result=\"skipped\""), std::string::npos) << ran;
  }

  testing_support::ScratchDir scratch_;
};

// Focus moves by the X server alone; no window manager is needed.
TEST_F(SdlWindow, ReportsFocusChangesToTheEngine) {
  expectCheckPasses("FocusChangesReachTheEngine", false);
}

TEST_F(SdlWindow, GoesFullScreenWithoutAWindowManager) {
  expectCheckPasses("CoversTheScreenAloneAndGivesItBack", false);
}

// On X a window goes full screen by asking the window manager; a small one
// that follows the desktop conventions does it here.
TEST_F(SdlWindow, GoesFullScreenAndBackUnderAWindowManager) {
  if (!e2e_test::onPath("evilwm")) {
    GTEST_SKIP() << "the window manager evilwm is not installed";
  }
  expectCheckPasses("GoesFullScreenAndBackToItsCentredWindow", true);
}

}  // namespace
