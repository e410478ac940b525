// The game as it starts: from a working folder holding the program's data,
// headless, with its input and its look-outs scripted through
// ZELVO_EVENT_SCRIPT. Each start waits for the active menu to be reported,
// never for a fixed time.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/Launch.h>
#include <tests/support/ScratchDir.h>

namespace {

using namespace e2e_test;

class GameStart : public GameRunTest {
 protected:
  std::string reportedMenu() const {
    std::string name;
    std::ifstream(scratch_ / "menu.txt") >> name;
    return name;
  }

  // Runs a start that reports its menu and frame, then closes the window.
  int runToMenu() const {
    return waitForEnd(start("150 menu " + (scratch_ / "menu.txt").string() + "\n150 capture " +
                            (scratch_ / "frame.ppm").string() + "\n200 close\n"));
  }
};

// The main menu shows our art, not a cleared frame: a cleared frame has one
// colour, the menu at least a few dozen, and no single colour covers more
// than 90 % of it.
TEST_F(GameStart, WithAProfileTheMainMenuComesUpDrawn) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  ASSERT_EQ(runToMenu(), 0);
  EXPECT_EQ(reportedMenu(), "HAUPTMENU");
  const Image frame = readPpm(scratch_ / "frame.ppm");
  ASSERT_GT(frame.width, 0);
  ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(frame.width) * frame.height);
  std::map<std::uint32_t, std::size_t> counts;
  for (const std::uint32_t pixel : frame.pixels) {
    ++counts[pixel];
  }
  std::size_t largest = 0;
  for (const auto& [colour, count] : counts) {
    largest = std::max(largest, count);
  }
  EXPECT_GE(counts.size(), 32u);
  EXPECT_LE(largest, frame.pixels.size() * 9 / 10);
}

TEST_F(GameStart, WithoutAProfileTheNewProfileDialogComesUp) {
  EXPECT_EQ(runToMenu(), 0);
  EXPECT_EQ(reportedMenu(), "NEUESPROFIL");
}

// SIGTERM ends the program like closing its window: exit code 0, the
// configuration written.
TEST_F(GameStart, SigtermAtTheMainMenuEndsTheProgramCleanly) {
  writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
  const pid_t child = start("150 menu " + (scratch_ / "menu.txt").string() + "\n");
  ASSERT_TRUE(waitForFile(scratch_ / "menu.txt"));
  kill(child, SIGTERM);
  EXPECT_EQ(waitForEnd(child), 0);
  EXPECT_TRUE(fs::is_regular_file(saveFolder() / "config.cfg"));
  EXPECT_TRUE(fs::is_regular_file(saveFolder() / "profile.prf"));
}

// Every log file of the run, one after the other.
std::string allLogs(const fs::path& folder) {
  std::string text;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder / "logs")) {
    std::ifstream in(entry.path(), std::ios::binary);
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return text;
}

// The data folder of the run as a folder of its own, so that files can be
// put beside or taken from it; loose files there come before the archive.
void ownDataFolder(const fs::path& folder) {
  fs::remove_all(folder / "data");
  fs::create_directories(folder / "data");
  placeRunData(fs::path("data") / "Sounds", folder / "data" / "Sounds");
}

// Broken or missing data costs what it holds, never the program: it starts,
// reaches a menu where it still can, logs what it missed and ends cleanly.
TEST_F(GameStart, GoesOnWithWhatItHasWhenItsDataIsBroken) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    const char* logged;
  } cases[] = {
      {"no archive", [](const fs::path& folder) { fs::remove(folder / "brevdata.gob"); },
       "brevdata.gob is missing or cannot be read"},
      {"an archive cut short",
       [](const fs::path& folder) {
         fs::remove(folder / "brevdata.gob");
         fs::copy_file(fs::path(ZELVO_RUN_DIR) / "brevdata.gob", folder / "brevdata.gob");
         fs::resize_file(folder / "brevdata.gob", fs::file_size(folder / "brevdata.gob") / 2);
       },
       "lies past the archive's end"},
      {"a broken menu file",
       [](const fs::path& folder) {
         ownDataFolder(folder);
         fs::create_directories(folder / "data" / "GUI");
         std::ofstream(folder / "data" / "GUI" / "menus.mnu") << "<MENUS><MENU NAME=\"HAUPT";
       },
       "MENUS not closed"},
      {"a texture without its picture",
       [](const fs::path& folder) {
         ownDataFolder(folder);
         fs::create_directories(folder / "data" / "menu");
         writeNodeFile(folder / "data" / "menu" / "dot.tex",
                       "<TEXTURES><TEXTUR2D NAME=\"Dot2\"><FILE FILENAME=\"data\\menu\\gone.png\"/>"
                       "</TEXTUR2D></TEXTURES>");
       },
       "gone.png"},
      {"no sound banks",
       [](const fs::path& folder) {
         fs::remove_all(folder / "data");
         fs::create_directories(folder / "data");
       },
       "sounds.snd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScratchDir scratch;
    fs::create_directory(scratch / "logs");
    for (const char* item : {"brevdata.gob", "data"}) {
      placeRunData(item, scratch / item);
    }
    c.spoil(scratch.path());
    writeNodeFile(scratch / "data-home" / "Brevlund" / "profile.prf", kOneProfile);
    EXPECT_EQ(waitForEnd(startIn(scratch.path(),
                                 "150 menu " + (scratch / "menu.txt").string() + "\n200 close\n")),
              0);
    EXPECT_NE(allLogs(scratch.path()).find(c.logged), std::string::npos);
  }
}

}  // namespace
