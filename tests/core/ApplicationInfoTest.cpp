/*
 * Checks where the application's save folder lies and what it reports from the version block. Each
 * test first sets environment variables and usually a version block, then builds an
 * ApplicationInfo and compares its answers. The fixture moves the process into a scratch folder,
 * so relative file names and the working directory mode refer to that folder. One test starts this
 * same program again under another name, and an environment variable tells the child which stem to
 * expect.
 */
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/ApplicationInfo.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/Utf8.h>
#include <platform/win32/VersionInfo.h>
#include <tests/support/ScopedEnvironment.h>
#include <tests/support/ScratchDir.h>

namespace {

namespace fs = std::filesystem;
using Zelvo::ApplicationInfo;
using Strings = std::vector<std::pair<std::wstring, std::wstring>>;

// The name of this test program without its extension. A copy of the
// program under another name is told its own stem.
std::wstring ownStem() {
  const char* stem = std::getenv("ZELVO_EXPECTED_STEM");
  return stem ? platform::win32::fromUtf8(stem) : L"core_tests";
}

platform::win32::VersionBlock blockWith(const Strings& strings) {
  platform::win32::VersionBlock block;
  // Four different numbers, so that a getter that swapped two of them would fail.
  block.productVersion[0] = 2;
  block.productVersion[1] = 5;
  block.productVersion[2] = 1;
  block.productVersion[3] = 300;
  block.strings = strings;
  return block;
}

// Runs each test in a scratch working folder with environment variables of
// its own and the built-in version block put back afterwards.
class ApplicationInformation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working folder belongs to the whole process, so the old one is noted before the change
    // and put back in TearDown.
    previousFolder_ = fs::current_path();
    fs::current_path(scratch_.path());
  }

  void TearDown() override {
    platform::win32::restoreVersionBlock();
    // Runs before the members are destroyed, so the process has left the scratch folder by the
    // time that goes.
    fs::current_path(previousFolder_);
  }

  void setEnv(const std::string& name, std::optional<std::string> value) {
    environment_.set(name, std::move(value));
  }

  // Folders in the scratch folder, as the program writes paths.
  std::wstring inScratch(const std::string& relative) const {
    return platform::win32::toWindowsPath(relative.empty() ? scratch_.path() : scratch_ / relative);
  }

  testing_support::ScratchDir scratch_;

 private:
  fs::path previousFolder_;
  // Put back before the scratch folder goes, as the variables point into it.
  testing_support::ScopedEnvironment environment_;
};

TEST_F(ApplicationInformation, SaveFolderIsSavePathElseInternalNameElseStem) {
  // Without USERPROFILE, mode 0 takes HOME as its base, which points into the scratch folder here.
  setEnv("USERPROFILE", std::nullopt);
  setEnv("HOME", (scratch_ / "home").string());
  struct Case {
    std::optional<platform::win32::VersionBlock> block;
    std::wstring folder;
  };
  // The order of precedence, one step per row: the first block has both names and SavePath wins,
  // the second has only InternalName. A ProductName alone does not name the folder, so the third
  // row falls back to the stem just as a missing block does.
  const Case cases[] = {
      {blockWith({{L"SavePath", L"Speicher"}, {L"InternalName", L"Intern"}}), L"Speicher"},
      {blockWith({{L"InternalName", L"Intern"}}), L"Intern"},
      {blockWith({{L"ProductName", L"Brevlund"}}), ownStem()},
      {std::nullopt, ownStem()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.folder));
    platform::win32::setVersionBlock(c.block);
    ApplicationInfo info;
    info.setSaveDirectoryMode(0);
    EXPECT_EQ(info.getSaveDirectory(), inScratch("home") + L"\\" + c.folder);
  }
}

// Runs a copy of this program whose name has two dots, which must give
// everything before the last dot as the save folder. The copy runs the one
// test whatever share of the tests this process was given.
TEST_F(ApplicationInformation, AnExecutableNameWithTwoDotsLosesOnlyTheLastPart) {
  // On Linux this link names the running program's own file.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path copy = scratch_ / "zelvo.core.tests";
  std::error_code linkError;
  // A hard link cannot cross file systems; the scratch folder may be on another one, and then the
  // program is copied.
  fs::create_hard_link(self, copy, linkError);
  if (linkError) {
    fs::copy_file(self, copy);
  }
  // The child inherits the scratch folder as its working folder, so child.txt lands there, with
  // both output streams in it. Its stem is expected to be zelvo.core, which ownStem() reads from
  // the variable.
  const std::string command =
      "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX "
      "ZELVO_EXPECTED_STEM=zelvo.core '" +
      copy.string() +
      "' --gtest_filter=ApplicationInformation."
      "SaveFolderIsSavePathElseInternalNameElseStem > child.txt 2>&1";
  const int status = std::system(command.c_str());
  // The exit code below has a meaning only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  std::ifstream in("child.txt");
  const std::string output(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  // The exit code alone does not prove enough: a filter that matches no test can also end with 0.
  EXPECT_NE(output.find("[  PASSED  ] 1 test."), std::string::npos) << output;
}

TEST_F(ApplicationInformation, VersionNumbersAndStringsComeFromTheBlockOrAreEmpty) {
  struct Case {
    std::optional<platform::win32::VersionBlock> block;
    std::uint32_t version[4];
    std::wstring productName, updatePage;
  };
  const Case cases[] = {
      {blockWith({{L"ProductName", L"Brevlund"}, {L"UpdatePage", L"https://example.com/u"}}),
       {2, 5, 1, 300},
       L"Brevlund",
       L"https://example.com/u"},
      {std::nullopt, {0, 0, 0, 0}, L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.productName));
    platform::win32::setVersionBlock(c.block);
    const ApplicationInfo info;
    // Filled with nines so that the zeros expected without a block must have been written by the
    // call.
    std::uint32_t version[4] = {9, 9, 9, 9};
    info.getProductVersion(version[0], version[1], version[2], version[3]);
    // Vectors compare by content and print their elements on failure; plain arrays would compare
    // as addresses.
    EXPECT_EQ(std::vector<std::uint32_t>(version, version + 4),
              std::vector<std::uint32_t>(c.version, c.version + 4));
    EXPECT_EQ(info.getProductName(), c.productName);
    EXPECT_EQ(info.getUpdatePage(), c.updatePage);
  }
}

TEST_F(ApplicationInformation, EachModeHasItsOwnBase) {
  // With these two gone, modes 0 and 1 use HOME and XDG_DATA_HOME.
  for (const char* name : {"USERPROFILE", "APPDATA"}) {
    setEnv(name, std::nullopt);
  }
  setEnv("HOME", (scratch_ / "home").string());
  setEnv("XDG_DATA_HOME", (scratch_ / "data").string());
  setEnv("ALLUSERSPROFILE", (scratch_ / "shared").string());
  platform::win32::setVersionBlock(blockWith({{L"SavePath", L"Brevlund"}}));
  ApplicationInfo info;
  EXPECT_EQ(info.getSaveDirectory(), inScratch(""));  // the working directory by default

  struct Case {
    int mode;
    std::wstring path;
  };
  // Modes 0 to 2 append the folder name to their base. Mode 3 is the working directory itself,
  // without the name, and a number outside 0 to 3 gives an empty path.
  const Case cases[] = {
      {0, inScratch("home") + L"\\Brevlund"},
      {1, inScratch("data") + L"\\Brevlund"},
      {2, inScratch("shared") + L"\\Brevlund"},
      {3, inScratch("")},
      {4, L""},
      {-1, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The same object serves all rows, so a new mode must replace the path of the one before.
    info.setSaveDirectoryMode(c.mode);
    EXPECT_EQ(info.getSaveDirectory(), c.path);
  }
}

TEST_F(ApplicationInformation,
       SaveFolderIsCreatedWithMissingParentsSoTheConfigurationCanBeWritten) {
  setEnv("APPDATA", std::nullopt);
  // None of the three folders in this path exists yet, so creating the save folder has to make
  // them too.
  setEnv("XDG_DATA_HOME", (scratch_ / "fresh/machine/share").string());
  platform::win32::setVersionBlock(blockWith({{L"SavePath", L"Brevlund"}}));
  ApplicationInfo info;
  info.setSaveDirectoryMode(1);
  info.createSaveDirectory();
  info.createSaveDirectory();  // exists already: nothing happens

  EXPECT_TRUE(fs::is_directory(scratch_ / "fresh/machine/share/Brevlund"));
  const std::string text = "<CONFIG/>";
  // The path is in Windows form, with a backslash before the file name; the check below looks for
  // the file in the real folder.
  EXPECT_TRUE(platform::win32::writeFile(info.getSaveDirectory() + L"\\config.cfg", text.data(),
                                         text.size()));
  EXPECT_TRUE(fs::is_regular_file(scratch_ / "fresh/machine/share/Brevlund/config.cfg"));
}

}  // namespace
