#pragma once
// Running the real game headless from a working folder holding the
// program's data, its input and its look-outs scripted through
// ZELVO_EVENT_SCRIPT, and reading what it leaves behind.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <linux/capability.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <tests/e2e/Launch.h>
#include <tests/support/ScratchDir.h>

namespace e2e_test {

namespace fs = std::filesystem;

// Node files are UTF-16LE with a byte-order mark; these hold only ASCII.
inline void writeNodeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << "\xFF\xFE";
  for (const char c : text) {
    out << c << '\0';
  }
}

// The ASCII characters of a node file, every other one dropped.
inline std::string readNodeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  char unit[2];
  in.read(unit, 2);  // the mark
  while (in.read(unit, 2)) {
    text += unit[1] == 0 ? unit[0] : '?';
  }
  return text;
}

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB
};

// A binary PPM as the event script writes it.
inline Image readPpm(const fs::path& file) {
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

// The story steps of a profile that has seen every day's story scene: its
// player goes from the town map straight into a day.
inline const std::string kStoryScenesSeen =
    "<STORY> \"|STORY_1|\" \"|STORY_2|\" \"|STORY_3|\" \"|STORY_4|\" \"|STORY_5|\" "
    "\"|STORY_6|\" </STORY>";

// Profile files of the tests.
inline const std::string kOneProfile =
    "<PROFILE ACTIVE_PROFIL=\"Anna\"><PROFIL NAME=\"Anna\"><TUTORIAL SHOW=\"0\"/>" +
    kStoryScenesSeen + "<UNLOCKS/></PROFIL></PROFILE>";

// Puts a file or folder of the run folder at `to`: hard links (copies
// across file systems), since the program reads nothing through a link that
// leads out of its folders.
inline void placeRunData(const fs::path& item, const fs::path& to) {
  const fs::path from = fs::path(ZELVO_RUN_DIR) / item;
  if (!fs::exists(from)) {
    return;
  }
  std::error_code linked;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
  if (linked) {
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive);
  }
}

// The game's content, as the run folder holds it, in the working folder
// `folder`.
inline void placeGameContent(const fs::path& folder) {
  for (const char* item : {"brevdata.gob", "data"}) {
    placeRunData(item, folder / item);
  }
}

// The last lines of a log, at most `count`.
inline std::string logTail(const fs::path& file, std::size_t count = 40) {
  std::deque<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
    if (lines.size() > count) {
      lines.pop_front();
    }
  }
  std::string tail;
  for (const std::string& line : lines) {
    tail += line + '\n';
  }
  return tail;
}

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(scratch_ / "logs");
    placeGameContent(scratch_.path());
  }

  // A failed test shows where its program stood: the end of its log, as a
  // run that ran out of time leaves it.
  void TearDown() override {
    if (HasFailure()) {
      std::cout << "The end of the program's log:\n" << logTail(scratch_ / "logs" / "logfile.log");
    }
  }

  fs::path saveFolder() const { return scratch_ / "data-home" / "Brevlund"; }
  fs::path file(const std::string& name) const { return scratch_ / name; }

  // Starts the program headless with the given event script and command
  // line switches.
  pid_t start(const std::string& script, const std::vector<std::string>& arguments = {}) const {
    return startIn(scratch_.path(), script, arguments);
  }

  // The same in another working folder, which keeps its save folder too.
  // Obeying file modes, the program lacks the power to write where a mode
  // forbids it even when the tests run as root, so that a read-only folder
  // is read-only to it.
  static pid_t startIn(const fs::path& folder, const std::string& script,
                       const std::vector<std::string>& arguments = {}, bool obeyFileModes = false) {
    // The log keeps the menu changes and the event script's own lines, to
    // tell where a run stood; a test's own switches come after and win.
    std::vector<std::string> switches = {"-LOG_MISC", "100", "-LOG_WARNING", "100"};
    switches.insert(switches.end(), arguments.begin(), arguments.end());
    return startWithSwitches(folder, script, switches, obeyFileModes);
  }

  // The same with only the given switches, as a player starts it.
  static pid_t startWithSwitches(const fs::path& folder, const std::string& script,
                                 const std::vector<std::string>& switches,
                                 bool obeyFileModes = false) {
    std::vector<char*> command = {const_cast<char*>(ZELVO_PROGRAM)};
    for (const std::string& argument : switches) {
      command.push_back(const_cast<char*>(argument.c_str()));
    }
    command.push_back(nullptr);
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
      if (obeyFileModes) {
        prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
      }
      alarm(kProgramTimeLimitSeconds);
      execv(ZELVO_PROGRAM, command.data());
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
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (fs::exists(file) && fs::file_size(file) > 0) {
        return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // The first line of a file the program wrote ("" without one).
  std::string firstLine(const std::string& name) const {
    std::string line;
    std::ifstream in(scratch_ / name);
    std::getline(in, line);
    return line;
  }

  testing_support::ScratchDir scratch_;
};

}  // namespace e2e_test
