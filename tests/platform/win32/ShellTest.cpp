#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <platform/win32/Shell.h>
#include <platform/win32/Windows.h>
#include <tests/support/ScopedEnvironment.h>
#include <tests/support/ScratchDir.h>

namespace {

TEST(Shell, OpenHandsTheAddressToXdgOpenUnchangedAndOtherVerbsFail) {
  std::vector<std::vector<std::string>> started;
  const platform::win32::Launcher previous = platform::win32::setLauncher([&](const auto& argv) {
    started.push_back(argv);
    return true;
  });
  const wchar_t* address = L"https://example.com/a b;rm -rf ~";
  const auto opened = reinterpret_cast<std::intptr_t>(
      ShellExecuteW(nullptr, L"open", address, nullptr, nullptr, SW_SHOW));
  const auto edited = reinterpret_cast<std::intptr_t>(
      ShellExecuteW(nullptr, L"edit", address, nullptr, nullptr, SW_SHOW));
  platform::win32::setLauncher(previous);
  EXPECT_GT(opened, 32);
  EXPECT_EQ(edited, SE_ERR_NOASSOC);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", "https://example.com/a b;rm -rf ~"}));
}

// The real start: an answer of 32 or less when no xdg-open could be started
// or it failed at once (it found no browser), so that the caller tells the
// player; above 32 when it opened the address or still runs, as it does
// while a browser it started in the foreground is open. Either way no child
// is left to reap.
TEST(Shell, OpenFailsWhenXdgOpenCannotBeStartedOrFindsNoBrowser) {
  const struct {
    const char* name;
    const char* xdgOpen;  // its script, none without
    bool opened;
  } cases[] = {
      {"none on the path", nullptr, false},
      {"one that opens the address", "exit 0", true},
      {"one that finds no browser", "exit 3", false},
      {"one that is killed", "kill -KILL $$", false},
      {"one whose browser stays open", "exec /bin/sleep 4 </dev/null >/dev/null 2>&1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing_support::ScratchDir bin;
    if (c.xdgOpen) {
      std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << c.xdgOpen << "\n";
      std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    }
    testing_support::ScopedEnvironment environment;
    environment.set("PATH", bin.path().string());
    const auto answer = reinterpret_cast<std::intptr_t>(
        ShellExecuteW(nullptr, L"open", L"https://example.com/", nullptr, nullptr, SW_SHOW));
    EXPECT_EQ(answer > 32, c.opened) << answer;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
}

}  // namespace
