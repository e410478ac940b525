/*
 * Tests how %NAME% variables are expanded, through expandEnvironment and through
 * ExpandEnvironmentStringsW with a caller's buffer. Windows folder variables that are not set fall
 * back on the Linux folders named by the XDG variables or HOME. Each test sets or unsets the
 * variables it relies on, so the machine's own values do not decide the result.
 */
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <platform/win32/Environment.h>
#include <platform/win32/FileSystem.h>
#include <tests/support/ScopedEnvironment.h>
#include <tests/support/ScratchDir.h>

namespace {

namespace fs = std::filesystem;

using testing_support::ScopedEnvironment;

TEST(Environment, FolderVariablesMapToLinuxFoldersWhichAreCreated) {
  testing_support::ScratchDir scratch;
  const std::string base = scratch.path().string();
  struct Case {
    std::map<std::string, std::optional<std::string>> environment;
    std::wstring text;
    std::string folder;  // expected expansion of the variable, relative to the scratch folder
  };
  // A value of APPDATA itself wins over the fallbacks. Otherwise XDG_DATA_HOME counts if it is
  // absolute; "relative" is passed over in favour of HOME with /.local/share. Of the
  // colon-separated XDG_DATA_DIRS the first folder is taken, here base/shared.
  const Case cases[] = {
      {{{"APPDATA", std::nullopt}, {"XDG_DATA_HOME", base + "/xdg/data"}},
       L"%APPDATA%",
       "xdg/data"},
      {{{"APPDATA", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}, {"HOME", base + "/home"}},
       L"%AppData%",
       "home/.local/share"},
      {{{"APPDATA", std::nullopt}, {"XDG_DATA_HOME", "relative"}, {"HOME", base + "/h2"}},
       L"%APPDATA%",
       "h2/.local/share"},
      {{{"APPDATA", base + "/set"}}, L"%APPDATA%", "set"},
      {{{"USERPROFILE", std::nullopt}, {"HOME", base + "/user"}}, L"%USERPROFILE%", "user"},
      {{{"ALLUSERSPROFILE", std::nullopt}, {"XDG_DATA_DIRS", base + "/shared:/usr/share"}},
       L"%ALLUSERSPROFILE%",
       "shared"},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so its destructor has run before the next row sets its variables.
    ScopedEnvironment environment;
    for (const auto& [name, value] : c.environment) {
      environment.set(name, value);
    }
    const std::wstring expanded = platform::win32::expandEnvironment(c.text + L"\\Brevlund");
    EXPECT_EQ(expanded, platform::win32::toWindowsPath(scratch.path() / c.folder) + L"\\Brevlund");
    // Nothing in the test makes these folders, so finding them shows that the expansion did.
    EXPECT_TRUE(fs::is_directory(scratch.path() / c.folder)) << c.folder;
  }
}

TEST(Environment, UnsetVariablesAndStrayPercentSignsStayAsWritten) {
  ScopedEnvironment environment;
  environment.set("ZELVO_TEST_UNSET", std::nullopt);
  environment.set("ZELVO_TEST_SET", "value");
  struct Case {
    std::wstring text;
    std::wstring expanded;
  };
  // A percent sign that opens no known variable must not use up the next one: in "100%
  // %ZELVO_TEST_SET%" the second sign still opens the name, giving "100% value".
  const Case cases[] = {
      {L"%ZELVO_TEST_UNSET%\\x", L"%ZELVO_TEST_UNSET%\\x"},
      {L"%ZELVO_TEST_UNSET%%ZELVO_TEST_SET%", L"%ZELVO_TEST_UNSET%value"},
      {L"100% %ZELVO_TEST_SET%", L"100% value"},
      {L"50%", L"50%"},
      {L"%%", L"%%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::win32::expandEnvironment(c.text), c.expanded);
  }
}

TEST(Environment, ExpandReportsTheSizeNeededAndWritesOnlyWhenItFits) {
  ScopedEnvironment environment;
  environment.set("ZELVO_TEST_SET", "value");
  // "<value>" has 7 characters and needs 8 with its zero. Offered 4, the call returns 8 and leaves
  // "keep" alone; offered 8, it returns the same number and writes.
  wchar_t buffer[8] = L"keep";
  EXPECT_EQ(ExpandEnvironmentStringsW(L"<%ZELVO_TEST_SET%>", buffer, 4), 8u);
  EXPECT_EQ(std::wstring(buffer), L"keep");
  EXPECT_EQ(ExpandEnvironmentStringsW(L"<%ZELVO_TEST_SET%>", buffer, 8), 8u);
  EXPECT_EQ(std::wstring(buffer), L"<value>");
}

}  // namespace
