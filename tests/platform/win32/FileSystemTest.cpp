/*
 * Tests file access with Windows paths on a file system that tells upper from lower case. The
 * fixture lays out folders and files whose names differ only in case, and windows() turns a
 * relative name into the absolute form the program uses. The tests go from resolving a name to
 * reading, writing, creating, finding and deleting through it, comparing with what std::filesystem
 * sees on disk. The last one checks that the paths handed back to the program have backslashes and
 * the right lengths.
 */
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <platform/win32/FileApi.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/Module.h>
#include <tests/support/ScratchDir.h>

namespace {

namespace fs = std::filesystem;

// The default content is a single byte, which the read and the file size checks below rely on.
void makeFile(const fs::path& path, const std::string& content = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// The game's mixed-case data: "Data" and "data" both exist, as do two
// spellings of one file name.
class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    makeFile(scratch / "Data/Menu/rects.tex");
    makeFile(scratch / "Data/Menu/Rects.tex");
    makeFile(scratch / "data/menu/mouse.tex");
    makeFile(scratch / "data/\xC3\x84rger.txt");  // Ärger
    makeFile(scratch / "data/level?.dat");
    makeFile(scratch / "data/level1.dat");
    fs::create_directories(scratch / "Data/GUI");
  }

  // The scratch folder in the program's own path form.
  std::wstring windows(const std::wstring& relative) const {
    return platform::win32::toWindowsPath(scratch.path()) + L"\\" + relative;
  }

  testing_support::ScratchDir scratch;
};

TEST_F(FileSystemTest, ResolvesEachComponentWithoutRegardToCase) {
  struct Case {
    std::wstring path;
    std::optional<std::string> found;  // relative to the scratch folder
  };
  // The search must be able to go back: data/menu holds only mouse.tex, so "data\menu\RECTS.TEX"
  // is found by trying Data/Menu as well. Neither spelling there is exact, and Rects.tex wins
  // because 'R' (0x52) sorts before 'r' (0x72). The name with \xE4 fails because the stored one
  // has the capital letter, U+00C4. A ".." stays in the result as written.
  const Case cases[] = {
      {L"data\\menu\\mouse.tex", "data/menu/mouse.tex"},
      {L"DATA\\MENU\\MOUSE.TEX", "data/menu/mouse.tex"},  // "Data" has no such file
      {L"Data\\Menu\\rects.tex", "Data/Menu/rects.tex"},  // the exact name wins
      {L"data\\menu\\RECTS.TEX", "Data/Menu/Rects.tex"},  // else byte order
      {L"data/Menu\\rects.tex", "Data/Menu/rects.tex"},
      {L"Data\\GUI", std::nullopt},  // a directory is no file
      {L"Data\\Menu\\missing.tex", std::nullopt},
      {L"data\\\xE4rger.txt", std::nullopt},  // only A-Z fold
      {L"Data\\..\\data\\Level1.DAT", "Data/../data/level1.dat"},
  };
  for (const Case& c : cases) {
    const auto found = platform::win32::resolveFile(windows(c.path));
    if (!c.found) {
      // The message is built only when the check fails, that is when there is a path to show.
      EXPECT_FALSE(found) << platform::win32::toWindowsPath(*found);
      continue;
    }
    ASSERT_TRUE(found) << fs::path(c.path).string();
    EXPECT_EQ(*found, scratch.path() / *c.found);
  }
  EXPECT_TRUE(platform::win32::resolveDirectory(windows(L"DATA\\gui")));
}

TEST_F(FileSystemTest, RelativePathsStartInTheWorkingDirectory) {
  const fs::path previous = fs::current_path();
  fs::current_path(scratch.path());
  std::vector<std::uint8_t> bytes;
  const bool read = platform::win32::readFile(L"DATA\\Menu\\Mouse.tex", bytes);
  // Put back before the checks and before the scratch folder is destroyed, as the working
  // directory is shared by the whole process.
  fs::current_path(previous);
  EXPECT_TRUE(read);
  EXPECT_EQ(bytes, std::vector<std::uint8_t>{'x'});
}

TEST_F(FileSystemTest, WritingReplacesTheWholeFileUnderItsExistingName) {
  makeFile(scratch / "save/config.cfg", "old contents");
  const std::string text = "new";
  ASSERT_TRUE(platform::win32::writeFile(windows(L"SAVE\\Config.CFG"), text.data(), text.size()));
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::win32::readFile(windows(L"save\\config.cfg"), bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  std::vector<std::string> names;
  // Lists the folder because reading back alone would not reveal a second file called Config.CFG
  // or a leftover temporary one.
  for (const auto& entry : fs::directory_iterator(scratch / "save")) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"config.cfg"}) << "nothing left beside it";
  // Writing does not create the folder it needs.
  EXPECT_FALSE(
      platform::win32::writeFile(windows(L"missing\\config.cfg"), text.data(), text.size()));
  EXPECT_FALSE(platform::win32::readFile(windows(L"Data\\GUI"), bytes));
}

TEST_F(FileSystemTest, CreateDirectoryMakesOneLevelOnly) {
  // The parent does not exist yet, so this must fail; the same kind of call succeeds below once
  // FXCache is there, reached by its lower-case name.
  EXPECT_FALSE(CreateDirectoryW(windows(L"FXCache\\inner").c_str(), nullptr));
  EXPECT_TRUE(CreateDirectoryW(windows(L"FXCache").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(windows(L"fxcache").c_str(), nullptr)) << "exists in other case";
  EXPECT_TRUE(CreateDirectoryW(windows(L"fxcache\\inner").c_str(), nullptr));
  EXPECT_TRUE(fs::is_directory(scratch / "FXCache/inner"));
  EXPECT_TRUE(platform::win32::createDirectories(windows(L"a\\b\\c")));
  EXPECT_TRUE(fs::is_directory(scratch / "a/b/c"));
}

TEST_F(FileSystemTest, FindFirstFileFindsOneRegularFileByItsLiteralName) {
  struct Case {
    std::wstring path;
    const wchar_t* name;  // as stored on disk, or null for none
  };
  // With pattern matching, "LEVEL?.DAT" would fit level1.dat too and "level?.da?" would find both
  // files. Here the question mark is an ordinary character, so the first finds only the file that
  // really has it in its name and the second finds nothing.
  const Case cases[] = {
      {L"DATA\\MENU\\MOUSE.TEX", L"mouse.tex"},
      {L"data\\LEVEL?.DAT", L"level?.dat"},
      {L"data\\level?.da?", nullptr},  // no pattern matching
      {L"data\\*.tex", nullptr},
      {L"Data\\GUI", nullptr},
  };
  for (const Case& c : cases) {
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(windows(c.path).c_str(), &data);
    if (!c.name) {
      EXPECT_EQ(search, INVALID_HANDLE_VALUE);
      continue;
    }
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data.cFileName), c.name);
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_TRUE(FindClose(search));
    // The first close ended the search, so the handle is no longer valid.
    EXPECT_FALSE(FindClose(search));
  }
}

TEST_F(FileSystemTest, DeleteFileRemovesFilesButNotDirectories) {
  EXPECT_TRUE(DeleteFileW(windows(L"DATA\\MENU\\MOUSE.TEX").c_str()));
  EXPECT_FALSE(fs::exists(scratch / "data/menu/mouse.tex"));
  // The folder is empty, so it is refused for being a folder and not for its contents.
  EXPECT_FALSE(DeleteFileW(windows(L"Data\\GUI").c_str()));
  EXPECT_TRUE(fs::is_directory(scratch / "Data/GUI"));
}

TEST_F(FileSystemTest, ProgramPathsComeWithBackslashes) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  ASSERT_GT(length, 0u);
  const std::wstring path(buffer, length);
  const std::wstring name = path.substr(path.rfind(L'\\') + 1);
  EXPECT_EQ(name, L"platform_win32_tests");
  // Of the 4 places one goes to the zero, leaving 3 characters of the path; the return value is
  // the buffer size, not the length written.
  EXPECT_EQ(GetModuleFileNameW(nullptr, buffer, 4), 4u) << "cut to the buffer";
  EXPECT_EQ(std::wstring(buffer), path.substr(0, 3));

  // The size query counts the zero, while a successful call returns the length without it, hence
  // needed - 1. The string is then shortened to drop that zero before comparing.
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  std::wstring current(needed, L'\0');
  EXPECT_EQ(GetCurrentDirectoryW(needed, current.data()), needed - 1);
  current.resize(needed - 1);
  EXPECT_EQ(current, platform::win32::toWindowsPath(fs::current_path()));
  EXPECT_EQ(current.find(L'/'), std::wstring::npos);
}

}  // namespace
