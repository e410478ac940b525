// The program as a user starts it: from a working folder with a "logs"
// folder, with its own home and data folders, closed through its window.

#include <tests/support/ScratchDir.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a command in `folder` with extra environment variables; its exit
// status, or 128 plus the signal that ended it (a hang ends with SIGALRM).
int run(const std::vector<std::string>& command, const fs::path& folder,
        const std::map<std::string, std::string>& environment) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0)
      _exit(127);
    for (const auto& [name, value] : environment)
      setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> arguments;
    for (const std::string& argument : command)
      arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    alarm(90);  // survives exec: a program that never ends is stopped
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class Program : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(scratch_ / "logs"); }

  std::map<std::string, std::string> environment(const std::string& backend) const {
    return {{"ZELVO_BACKEND", backend},
            {"HOME", (scratch_ / "home").string()},
            {"XDG_DATA_HOME", (scratch_ / "data").string()}};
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

bool onPath(const std::string& program) {
  return run({"sh", "-c", "command -v " + program + " >/dev/null"}, fs::current_path(), {}) == 0;
}

TEST_F(Program, WindowedRunEndsWhenTheWindowManagerClosesIt) {
#ifndef ZELVO_CLOSE_WINDOW
  GTEST_SKIP() << "built without X11";
#else
  if (!onPath("xvfb-run"))
    GTEST_SKIP() << "xvfb-run is not installed";
  EXPECT_EQ(run({"xvfb-run", "-a", ZELVO_CLOSE_WINDOW, ZELVO_PROGRAM}, scratch_.path(),
                environment("sdl2")),
            0);
  expectCleanEnd();
#endif
}

}  // namespace
