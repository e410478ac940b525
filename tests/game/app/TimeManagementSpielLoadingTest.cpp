// The loading sequence as the player sees it: the loading screen's bar
// steps through its shares in order, the two timed steps (render passes,
// sounds) log their laps just before their shares, a font file's pause
// leaves out the frames but not the loading, and a close that comes while
// one step reads its file ends the start at that step's share.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/sigslot.h>
#include <graphics/D3DXFontInterface.h>
#include <gui/GUIProgressBar.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>
#include <tests/game/app/ScreensTestSupport.h>
#include <tests/support/FontFiles.h>

namespace screens_test {
namespace {

constexpr const char* kLoadingRenderLap = "m_rendermanager.load() ";
constexpr const char* kLoadingSoundLap = "SoundInterface.load() ";

// The shares the bar shows, from the loading screen's file to the first
// menu, in hundredths.
const std::vector<int> kLoadingShares = {10, 15, 20, 30, 40, 50, 65, 70, 75, 80, 90, 100};

std::size_t countLoadingLines(const std::string& text, const std::string& line) {
  std::size_t count = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    ++count;
  }
  return count;
}

// What the bar showed, each share with the laps logged when it came.
struct LoadingShare {
  int hundredths;
  std::size_t renderLaps;
  std::size_t soundLaps;
};

class LoadingTest : public ScreensTest, public sigslot::has_slots<> {
 protected:
  // The loading screen with its picture and its bar, read before the game
  // starts so that the test watches the bar: the game takes the first
  // window of that name.
  void prepareLoadingScreen() {
    gui().load(
        parse(L"<GUI>" +
              window(L"LoadingScreens", L"", L"",
                     window(L"L_SplashScreen") + window(L"LS_SplashProgress", L"PROGRESSBAR"), 0, 0,
                     800, 600) +
              L"</GUI>"));
    auto* bar = dynamic_cast<Zelvo::GUIProgressBar*>(gui().findWindow(L"LS_SplashProgress"));
    ASSERT_NE(bar, nullptr);
    bar->progressChanged.connect(this, &LoadingTest::onProgress);
    bar->drawn.connect(this, &LoadingTest::onBarDrawn);
  }

  void startGame() { start(window(L"Haupt"), menu(L"HAUPTMENU", L"Haupt"), kProfile); }

  std::vector<int> hundredths() const {
    std::vector<int> result;
    for (const LoadingShare& share : shares_) {
      result.push_back(share.hundredths);
    }
    return result;
  }

  static constexpr const wchar_t* kProfile =
      L"<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"/></PROFILE>";

  std::vector<LoadingShare> shares_;
  // The shares whose frames were drawn.
  std::vector<int> framesDrawn_;
  // The share after whose frame the player closes the window (0: never).
  int closeAfter_ = 0;

 private:
  void onProgress(Zelvo::GUIProgressBar& /*bar*/, const float& ratio) {
    const std::string log = platform_->log("logfile.log");
    shares_.push_back({static_cast<int>(std::lround(ratio * 100.0f)),
                       countLoadingLines(log, kLoadingRenderLap),
                       countLoadingLines(log, kLoadingSoundLap)});
  }

  // The frame of a share is drawn once the messages waiting were handled:
  // a close posted here waits while the next step reads its file.
  void onBarDrawn(Zelvo::GUIWindow& /*bar*/, const bool& /*drawn*/) {
    framesDrawn_.push_back(shares_.empty() ? 0 : shares_.back().hundredths);
    if (closeAfter_ != 0 && !shares_.empty() && shares_.back().hundredths == closeAfter_) {
      closeAfter_ = 0;
      PostQuitMessage(0);
    }
  }
};

TEST_F(LoadingTest, TheBarStepsThroughItsSharesWithEachLapLoggedBeforeItsShare) {
  prepareLoadingScreen();
  startGame();
  EXPECT_EQ(hundredths(), kLoadingShares);
  for (const LoadingShare& share : shares_) {
    SCOPED_TRACE(share.hundredths);
    EXPECT_EQ(share.renderLaps, share.hundredths >= 40 ? 1u : 0u);
    EXPECT_EQ(share.soundLaps, share.hundredths >= 80 ? 1u : 0u);
  }
  EXPECT_EQ(currentMenu(), L"HAUPTMENU");
}

// A font file registered by the font step starts a pause that the loading
// does not wait for: the bar goes through every share, without frames until
// the full bar's (time stands still here, so the pause never ends).
TEST_F(LoadingTest, WhileAFontFileSettlesTheBarMovesOnWithoutFramesButTheFullBarsOne) {
  platform::win32::ManualClock clock;
  platform::win32::setClock(&clock);
  platform_->folder().write("data/fonts/probe.ttf", testing_support::probeFontFile());
  writeNodeFile(
      "data/font.fnt",
      L"<FONTS><FONT_RESOURCE NAME=\"Probe\" FILENAME=\"data\\fonts\\probe.ttf\"/></FONTS>");
  prepareLoadingScreen();
  startGame();
  EXPECT_EQ(hundredths(), kLoadingShares);
  EXPECT_EQ(framesDrawn_, (std::vector<int>{10, 100}));
  EXPECT_EQ(currentMenu(), L"HAUPTMENU");

  // The next tests start without the file, as the engine left the fonts.
  Zelvo::D3DXFontInterface& fonts = *Zelvo::D3DXFontInterface::getInstance();
  fonts.clearAll();
  fonts.createFonts();
  platform::win32::setClock(nullptr);
}

// Closing the window while the effects are read: the step ends, its share
// is shown, and then the start stops; no later file is read, no menu opens
// and the main loop ends at once. The close leaves the shared engine
// quitting, so the run happens in a child process, which reports what it
// saw.
TEST_F(LoadingTest, ClosingWhileTheEffectsAreReadEndsTheStartAfterTheirShare) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        prepareLoadingScreen();
        closeAfter_ = 20;
        startGame();
        std::ostringstream seen;
        for (const LoadingShare& share : shares_) {
          seen << share.hundredths << ' ';
        }
        seen << "| render laps "
             << countLoadingLines(platform_->log("logfile.log"), kLoadingRenderLap) << " | menu '"
             << platform::win32::toUtf8(currentMenu()) << "' | loop "
             << Zelvo::ZelvoEngine::getInstance()->run();
        std::fprintf(stderr, "%s\n", seen.str().c_str());
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "10 15 20 30 \\| render laps 0 \\| menu '' \\| loop -1");
}

}  // namespace
}  // namespace screens_test
