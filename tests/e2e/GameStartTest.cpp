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

#include <tests/e2e/Launch.h>
#include <tests/support/ScratchDir.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Node files are UTF-16LE with a byte-order mark; these hold only ASCII.
void writeNodeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << "\xFF\xFE";
  for (const char c : text) {
    out << c << '\0';
  }
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
};

// A binary PPM as the event script writes it.
Image readPpm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maximum = 0;
  Image image;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  for (int i = 0; in && i < image.width * image.height; ++i) {
    unsigned char rgb[3] = {};
    in.read(reinterpret_cast<char*>(rgb), 3);
    image.pixels.push_back((rgb[0] << 16) | (rgb[1] << 8) | rgb[2]);
  }
  return image;
}

class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(scratch_ / "logs");
    // The program's data, as the run folder holds it.
    for (const char* item : {"brevdata.gob", "data"}) {
      if (fs::exists(fs::path(ZELVO_RUN_DIR) / item)) {
        fs::create_symlink(fs::path(ZELVO_RUN_DIR) / item, scratch_ / item);
      }
    }
  }

  fs::path saveFolder() const { return scratch_ / "data-home" / "Brevlund"; }

  // Starts the program headless with the given event script.
  pid_t start(const std::string& script) const { return startIn(scratch_.path(), script); }

  // The same in another working folder, which keeps its save folder too.
  static pid_t startIn(const fs::path& folder, const std::string& script) {
    std::ofstream(folder / "events.txt") << script;
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(folder.c_str()) != 0) {
        _exit(127);
      }
      setenv("ZELVO_BACKEND", "null", 1);
      setenv("ZELVO_NO_DIALOGS", "1", 1);
      setenv("HOME", (folder / "home").c_str(), 1);
      setenv("XDG_DATA_HOME", (folder / "data-home").c_str(), 1);
      setenv("ZELVO_EVENT_SCRIPT", (folder / "events.txt").c_str(), 1);
      alarm(90);
      execl(ZELVO_PROGRAM, ZELVO_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    return child;
  }

  static int waitForEnd(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Waits, with a generous bound, until the program wrote `file`.
  bool waitForFile(const fs::path& file) const {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(file) && fs::file_size(file) > 0) {
        return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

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

  testing_support::ScratchDir scratch_;
};

constexpr const char* kOneProfile =
    "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/><STORY/>"
    "<UNLOCKS/></PROFIL></PROFILE>";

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
  fs::remove(folder / "data");
  fs::create_directories(folder / "data");
  fs::create_directory_symlink(fs::path(ZELVO_RUN_DIR) / "data" / "Sounds",
                               folder / "data" / "Sounds");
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
         fs::remove(folder / "data");
         fs::create_directories(folder / "data");
       },
       "sounds.snd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::ScratchDir scratch;
    fs::create_directory(scratch / "logs");
    for (const char* item : {"brevdata.gob", "data"}) {
      fs::create_symlink(fs::path(ZELVO_RUN_DIR) / item, scratch / item);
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
