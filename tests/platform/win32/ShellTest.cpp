#include <gtest/gtest.h>

#include <platform/win32/Shell.h>
#include <platform/win32/Windows.h>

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

}  // namespace
