#pragma once
// Starting programs from an end-to-end test, as a user would from a shell.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace e2e_test {

// A program a test starts is stopped after this long: a generous bound, since
// a busy two-core machine runs a scripted level several times slower than an
// idle one.
constexpr unsigned kProgramTimeLimitSeconds = 300;

inline std::string read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a command in `folder` with extra environment variables; its exit
// status, or 128 plus the signal that ended it (a hang ends with SIGALRM).
inline int run(const std::vector<std::string>& command, const std::filesystem::path& folder,
               const std::map<std::string, std::string>& environment) {
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) {
      _exit(127);
    }
    for (const auto& [name, value] : environment) {
      setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    alarm(kProgramTimeLimitSeconds);  // survives exec: a program that never ends is stopped
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline bool onPath(const std::string& program) {
  return run({"sh", "-c", "command -v " + program + " >/dev/null"}, std::filesystem::current_path(),
             {}) == 0;
}

// The command that runs `command` on a virtual X display of its own, in true
// colour, of the size `screen` ("1024x768").
inline std::vector<std::string> onVirtualDisplay(std::vector<std::string> command,
                                                 const std::string& screen = "1024x768") {
  command.insert(command.begin(), {"xvfb-run", "-a", "-s", "-screen 0 " + screen + "x24"});
  return command;
}

// Why no run on a virtual display can be made here, or null when one can:
// `helper` is the test's program that works on the display, null in a build
// without X11.
inline const char* virtualDisplayMissing(const char* helper) {
  if (!helper) {
    return "built without X11";
  }
  return onPath("xvfb-run") ? nullptr : "xvfb-run is not installed";
}

}  // namespace e2e_test
