// The program as a user starts it: from a working folder with a "logs"
// folder, with its own home and data folders, closed through its window.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/Launch.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/ScratchDir.h>

namespace {

namespace fs = std::filesystem;
using e2e_test::onVirtualDisplay;
using e2e_test::read;
using e2e_test::readNodeFile;
using e2e_test::run;
using e2e_test::writeNodeFile;

#ifdef ZELVO_CLOSE_WINDOW
constexpr const char* kCloseWindow = ZELVO_CLOSE_WINDOW;
#else
constexpr const char* kCloseWindow = nullptr;
#endif

// The engine's log tells that the intro is over and the engine starts: a
// window closed from then on ends the main loop, not the intro.
constexpr const char* kEngineStarted = "logs/ZelvoEngine.log:Zelvo::ZelvoEngine::init";
// The main menu's animations are read: it is coming up.
constexpr const char* kMainMenuShown = "logs/MyXML.log:hauptmenu2.ani geladen";

// The picture at a sixteenth of its size, each pixel the mean of its block.
constexpr int kBlock = 16;
testing_support::Picture sixteenth(const testing_support::Picture& picture) {
  testing_support::Picture small{picture.width / kBlock, picture.height / kBlock, {}};
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      std::uint32_t mean = 0xFF000000u;
      for (const int shift : {16, 8, 0}) {
        std::uint32_t sum = 0;
        for (int dy = 0; dy < kBlock; ++dy) {
          for (int dx = 0; dx < kBlock; ++dx) {
            sum += (picture.at(x * kBlock + dx, y * kBlock + dy) >> shift) & 0xFF;
          }
        }
        mean |= (sum / (kBlock * kBlock)) << shift;
      }
      small.pixels.push_back(mean);
    }
  }
  return small;
}

// The trail of dots that keeps falling from the pointer resting in the
// display's middle, where the game draws it from the start, in a sixteenth
// of the full-screen picture: its dots come and go with the frames' timing,
// so this box is taken from the golden picture rather than compared.
constexpr int kTrailLeft = 59;
constexpr int kTrailTop = 33;
constexpr int kTrailRight = 81;
constexpr int kTrailBottom = 53;

// The trail's box on the display, for the screenshot to settle outside it.
std::string trailOnDisplay() {
  return std::to_string((kTrailRight - kTrailLeft) * kBlock) + "x" +
         std::to_string((kTrailBottom - kTrailTop) * kBlock) + "+" +
         std::to_string(kTrailLeft * kBlock) + "+" + std::to_string(kTrailTop * kBlock);
}

testing_support::Picture withoutTrail(testing_support::Picture picture,
                                      const testing_support::Picture& golden) {
  if (golden.width != picture.width || golden.height != picture.height) {
    return picture;
  }
  for (int y = kTrailTop; y < kTrailBottom && y < picture.height; ++y) {
    for (int x = kTrailLeft; x < kTrailRight && x < picture.width; ++x) {
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                     static_cast<std::size_t>(x)] = golden.at(x, y);
    }
  }
  return picture;
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(scratch_ / "logs"); }

  std::map<std::string, std::string> environment(const std::string& backend) const {
    // Nobody is there to answer a dialog.
    return {{"ZELVO_BACKEND", backend},
            {"ZELVO_NO_DIALOGS", "1"},
            {"HOME", (scratch_ / "home").string()},
            {"XDG_DATA_HOME", (scratch_ / "data").string()}};
  }
  // The environment of a run on sdl2 that comes up to the main menu: the
  // game's content in the working folder, one profile in the data folder
  // `home`.
  std::map<std::string, std::string> mainMenuRun(const fs::path& home) const {
    if (!fs::exists(scratch_ / "brevdata.gob")) {
      e2e_test::placeGameContent(scratch_.path());
    }
    writeNodeFile(home / "Brevlund" / "profile.prf", e2e_test::kOneProfile);
    auto env = environment("sdl2");
    env["XDG_DATA_HOME"] = home.string();
    return env;
  }
  // What every run that ended normally leaves behind.
  void expectCleanEnd() const {
    EXPECT_TRUE(fs::is_regular_file(scratch_ / "data" / "Brevlund" / "config.cfg"));
    const std::string engineLog = read(scratch_ / "logs" / "ZelvoEngine.log");
    EXPECT_NE(engineLog.find("Zelvo::ZelvoEngine::init"), std::string::npos);
    EXPECT_NE(engineLog.find("Zelvo::ZelvoEngine::save"), std::string::npos);
  }

  testing_support::ScratchDir scratch_;
};

TEST_F(Program, HeadlessRunEndsWhenTheWindowIsClosed) {
  std::ofstream(scratch_ / "events.txt") << "# the user closes the window\n300 close\n";
  auto env = environment("null");
  env["ZELVO_EVENT_SCRIPT"] = (scratch_ / "events.txt").string();
  EXPECT_EQ(run({ZELVO_PROGRAM}, scratch_.path(), env), 0);
  expectCleanEnd();
  // A second start reads what the first one wrote.
  EXPECT_EQ(run({ZELVO_PROGRAM, "-SHOW_VIDEO", "0"}, scratch_.path(), env), 0);
  EXPECT_NE(read(scratch_ / "logs" / "MyXML.log").find("config.cfg geladen!"), std::string::npos);
}

TEST_F(Program, WindowedRunEndsWhenTheWindowManagerClosesIt) {
  if (const char* missing = e2e_test::virtualDisplayMissing(kCloseWindow)) {
    GTEST_SKIP() << missing;
  }
  EXPECT_EQ(run(onVirtualDisplay({kCloseWindow, "--ready-when", kEngineStarted, ZELVO_PROGRAM},
                                 "1280x1024"),
                scratch_.path(), environment("sdl2")),
            0);
  expectCleanEnd();
}

// What the device start parameters look like in "config.cfg" for a
// windowed 800 x 600 window.
constexpr const char* kWindowed800x600 =
    "<MyEngineParams><ENGINE_PARAMS><D3DINITPARAMS>"
    "<WINDOW SIZE_X=\"800\" SIZE_Y=\"600\"/>"
    "<DISP_MODE RES_X=\"800\" RES_Y=\"600\" FORMAT=\"D3DFMT_X8R8G8B8\" REFRESH_RATE=\"60\"/>"
    "<PRESENTER_PARAMS FULLSCREEN=\"0\" BACKBUFFER_COUNT=\"1\" SWAP_EFFECT=\"1\" "
    "PRESENTATION_INTERVAL=\"-2147483648\" FLAGS=\"0\">"
    "<AUTO_DEPTH_STENCIL ENABLE=\"1\" FORMAT=\"D3DFMT_D24S8\"/>"
    "<MULTISAMPLE TYPE=\"0\" QUALITY=\"0\"/></PRESENTER_PARAMS>"
    "</D3DINITPARAMS></ENGINE_PARAMS></MyEngineParams>";

// The virtual display is 1024 x 768 and also offers 800 x 600, so the size
// the window gets is the one the configuration asks for. What the display
// showed stays beside the test as "windowed-800x600.png".
TEST_F(Program, WindowedRunShowsItsConfiguredWindowClearedToWhite) {
  if (const char* missing = e2e_test::virtualDisplayMissing(kCloseWindow)) {
    GTEST_SKIP() << missing;
  }
  const fs::path config = scratch_ / "data" / "Brevlund" / "config.cfg";
  writeNodeFile(config, kWindowed800x600);
  const fs::path screenshot = fs::current_path() / "windowed-800x600.png";
  EXPECT_EQ(run(onVirtualDisplay({kCloseWindow, "--mode", "800x600", "--expect-colour", "ffffff",
                                  "--expect-size", "800x600", "--screenshot", screenshot.string(),
                                  "--ready-when", kEngineStarted, ZELVO_PROGRAM}),
                scratch_.path(), environment("sdl2")),
            0);
  expectCleanEnd();
  const std::string written = readNodeFile(config);
  EXPECT_NE(written.find("<WINDOW SIZE_X=\"800\" SIZE_Y=\"600\"/>"), std::string::npos) << written;
  EXPECT_NE(written.find("<DISP_MODE RES_X=\"800\" RES_Y=\"600\""), std::string::npos);
  EXPECT_NE(written.find("FULLSCREEN=\"0\""), std::string::npos);
}

// The first start is full screen; on a wide screen the 4:3 picture keeps
// its shape, centred between two bars of one colour. What the display
// showed stays beside the test as "fullscreen-1920x1080.png"; a sixteenth of
// it is compared with a golden picture.
TEST_F(Program, FullScreenOnAWideScreenKeepsThePicturesShape) {
  if (const char* missing = e2e_test::virtualDisplayMissing(kCloseWindow)) {
    GTEST_SKIP() << missing;
  }
  const fs::path screenshot = fs::current_path() / "fullscreen-1920x1080.png";
  EXPECT_EQ(
      run(onVirtualDisplay({kCloseWindow, "--screenshot", screenshot.string(), "--settle-outside",
                            trailOnDisplay(), "--ready-when", kMainMenuShown, ZELVO_PROGRAM},
                           "1920x1080"),
          scratch_.path(), mainMenuRun(scratch_ / "data-home")),
      0);
  testing_support::Picture shot;
  ASSERT_TRUE(testing_support::readPng(screenshot.string(), shot));
  ASSERT_EQ(shot.width, 1920);
  ASSERT_EQ(shot.height, 1080);
  // 1440 x 1080 in the middle: the bars are 240 pixels wide, one colour.
  const std::uint32_t bar = shot.at(0, 0);
  for (const int y : {0, 300, 700, 1079}) {
    for (const int x : {0, 120, 239, 1680, 1800, 1919}) {
      EXPECT_EQ(shot.at(x, y), bar) << x << "," << y;
    }
  }
  EXPECT_NE(shot.at(240, 540), bar);
  const std::string goldenFile = std::string(ZELVO_TEST_DATA) + "/fullscreen_1920.png";
  testing_support::Picture golden;
  ASSERT_TRUE(testing_support::readPng(goldenFile, golden));
  EXPECT_TRUE(
      testing_support::matchesGolden(withoutTrail(sixteenth(shot), golden), goldenFile, 24, false));
}

// The game's pointer, post yellow as the art paints it, within 24 in each
// channel.
bool isPointerYellow(std::uint32_t pixel) {
  constexpr std::uint32_t kYellow = 0xF2C230;
  for (const int shift : {16, 8, 0}) {
    const int difference =
        static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((kYellow >> shift) & 0xFF);
    if (difference > 24 || difference < -24) {
      return false;
    }
  }
  return true;
}

// Before the mouse first moves, the game draws its pointer where the
// system's pointer rests, on a screen whose bars lie above and below the
// 4:3 picture and on one whose bars lie beside it: the yellow of its arrow
// begins a few pixels right of and below the tip. The pointer rests in the
// sky, clear of the sun. What the display showed stays beside the test as
// "pointer-<screen>.png".
TEST_F(Program, FullScreenDrawsThePointerWhereItRestsBeforeTheMouseMoves) {
  if (const char* missing = e2e_test::virtualDisplayMissing(kCloseWindow)) {
    GTEST_SKIP() << missing;
  }
  struct Screen {
    const char* size;
    int pointerX, pointerY;
  };
  for (const Screen& screen : {Screen{"1280x1024", 900, 150}, Screen{"1920x1080", 1250, 140}}) {
    SCOPED_TRACE(screen.size);
    const fs::path screenshot =
        fs::current_path() / ("pointer-" + std::string(screen.size) + ".png");
    fs::remove(screenshot);
    const std::string trail = "400x400+" + std::to_string(screen.pointerX - 200) + "+" +
                              std::to_string(screen.pointerY - 100);
    EXPECT_EQ(run(onVirtualDisplay(
                      {kCloseWindow, "--pointer",
                       std::to_string(screen.pointerX) + "," + std::to_string(screen.pointerY),
                       "--screenshot", screenshot.string(), "--settle-outside", trail,
                       "--ready-when", kMainMenuShown, ZELVO_PROGRAM},
                      screen.size),
                  scratch_.path(), mainMenuRun(scratch_ / ("home-" + std::string(screen.size)))),
              0);
    testing_support::Picture shot;
    ASSERT_TRUE(testing_support::readPng(screenshot.string(), shot));
    int left = shot.width;
    int top = shot.height;
    for (int y = screen.pointerY - 40; y < screen.pointerY + 100; ++y) {
      for (int x = screen.pointerX - 40; x < screen.pointerX + 100; ++x) {
        if (isPointerYellow(shot.at(x, y))) {
          left = std::min(left, x);
          top = std::min(top, y);
        }
      }
    }
    EXPECT_GE(left, screen.pointerX);
    EXPECT_LE(left, screen.pointerX + 12);
    EXPECT_GE(top, screen.pointerY);
    EXPECT_LE(top, screen.pointerY + 12);
  }
}

}  // namespace
