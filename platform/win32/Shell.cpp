#include "platform/win32/Shell.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <platform/backend/PlatformLog.h>
#include <platform/win32/Utf8.h>

namespace platform::win32 {

namespace {

// How long a started program is watched for a failure: xdg-open that finds
// nothing to open an address with gives up within a fraction of a second,
// while one that shows a browser in the foreground keeps running, which
// counts as opened.
constexpr int kWatchSteps = 200;
constexpr long kWatchStepNanoseconds = 10'000'000;

// In the middle child: the program's exit status if it ended within the
// watch (128 plus the signal that ended it), 0 while it still runs. Only
// async-signal-safe calls.
int watch(pid_t program) {
  const timespec step{0, kWatchStepNanoseconds};
  for (int i = 0; i < kWatchSteps; ++i) {
    int status = 0;
    const pid_t ended = ::waitpid(program, &status, WNOHANG);
    if (ended == program) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (ended < 0 && errno != EINTR) {
      return 0;
    }
    ::nanosleep(&step, nullptr);
  }
  return 0;
}

// Two forks: the middle child watches the program for a moment and ends with
// its verdict, and is reaped here; a program still running then becomes a
// child of init, so no zombie stays behind and nobody waits for it. A pipe
// that closes when the program starts tells whether it did: a failed exec
// (or fork) writes into it first. Only async-signal-safe calls run between
// fork and exec.
bool startProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) {
    return false;
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0) {
    return false;
  }
  const pid_t middle = ::fork();
  if (middle < 0) {
    ::close(started[0]);
    ::close(started[1]);
    return false;
  }
  if (middle == 0) {
    const pid_t program = ::fork();
    if (program == 0) {
      ::execvp(args[0], args.data());
    }
    if (program <= 0) {  // the program's exec failed, or the fork before it
      const char failed = 1;
      [[maybe_unused]] const ssize_t written = ::write(started[1], &failed, 1);
      ::_exit(127);
    }
    ::_exit(watch(program));
  }
  ::close(started[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  char failed = 0;
  ssize_t got = 0;
  while ((got = ::read(started[0], &failed, 1)) < 0 && errno == EINTR) {
  }
  ::close(started[0]);
  if (got != 0 || !WIFEXITED(status)) {
    backend::logLine(argv[0] + " could not be started");
    return false;
  }
  if (WEXITSTATUS(status) != 0) {
    backend::logLine(argv[0] + " ended at once with status " + std::to_string(WEXITSTATUS(status)));
    return false;
  }
  return true;
}

std::mutex launcherMutex;

Launcher& installedLauncher() {
  static auto* launcher = new Launcher;
  return *launcher;
}

bool launch(const std::vector<std::string>& argv) {
  Launcher launcher;
  {
    std::lock_guard<std::mutex> lock(launcherMutex);
    launcher = installedLauncher();
  }
  return launcher ? launcher(argv) : startProgram(argv);
}

bool isOpen(LPCWSTR operation) {
  return !operation || std::wstring_view(operation) == L"open" || *operation == L'\0';
}

}  // namespace

Launcher setLauncher(Launcher launcher) {
  std::lock_guard<std::mutex> lock(launcherMutex);
  Launcher previous = std::move(installedLauncher());
  installedLauncher() = std::move(launcher);
  return previous;
}

}  // namespace platform::win32

HINSTANCE ShellExecuteW(HWND /*owner*/, LPCWSTR operation, LPCWSTR file, LPCWSTR /*parameters*/,
                        LPCWSTR /*directory*/, INT /*showCommand*/) {
  auto result = [](std::intptr_t value) { return reinterpret_cast<HINSTANCE>(value); };
  if (!file || !*file) {
    return result(2);  // file not found
  }
  if (!platform::win32::isOpen(operation)) {
    return result(SE_ERR_NOASSOC);
  }
  const std::string target = platform::win32::toUtf8(file);
  if (!platform::win32::launch({"xdg-open", target})) {
    platform::backend::logLine("ShellExecuteW: xdg-open could not open " + target);
    return result(2);
  }
  return result(42);
}
