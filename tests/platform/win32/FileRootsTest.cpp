/*
 * Tests the limits that FileRoots puts on file access: reads succeed in the run and save folders,
 * changes only in the save folder. The fixture builds a small tree with a folder outside both
 * roots, makes the run folder the working directory and then sets the roots. Tables of paths try
 * to leave the roots by "..", absolute paths, drive letters and a symbolic link. The last two
 * tests replace that setup, once with no roots and once with a save folder that does not exist.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/win32/FileApi.h>
#include <platform/win32/FileRoots.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/Utf8.h>
#include <tests/support/ScratchDir.h>

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of its statement, so the content is on disk when
// this returns.
void fileRootsMakeFile(const fs::path& path, const std::string& content = "x") {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A run folder with its archive and data, a save folder beside it, and a
// folder outside both. The run folder is the working directory, and the
// roots are set as the program sets them.
class FileRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fileRootsMakeFile(scratch / "run/brevdata.gob");
    fileRootsMakeFile(scratch / "run/Data/level.xml");
    fileRootsMakeFile(scratch / "run/C:/secret.txt");  // what "C:\\secret.txt" would find here
    fileRootsMakeFile(scratch / "save/config.cfg");
    fs::create_directories(scratch / "save/Cams");
    fileRootsMakeFile(scratch / "outside/secret.txt");
    fs::create_directory_symlink(scratch / "outside", scratch / "run/Data/link");
    // The read root is given as "." and many table paths are relative, so all of them depend on
    // this folder.
    fs::current_path(scratch / "run");
    platform::win32::FileRoots::set({L"."}, {windows(L"save")});
  }

  void TearDown() override {
    // The roots and the working directory belong to the whole process, so they would leak into
    // later tests. The directory is also left before the scratch folder is destroyed with the
    // fixture.
    platform::win32::FileRoots::clear();
    fs::current_path(previous_);
  }

  // A folder of the scratch folder as an absolute path in the program's form.
  std::wstring windows(const std::wstring& relative) const {
    return platform::win32::toWindowsPath(scratch.path()) + L"\\" + relative;
  }

  testing_support::ScratchDir scratch;

 private:
  // Initialised when the fixture is constructed, which is before SetUp changes the directory.
  fs::path previous_ = fs::current_path();
};

TEST_F(FileRootsTest, ReadsStayInsideTheRunAndSaveFolders) {
  struct Case {
    std::wstring path;
    bool read;
  };
  // Paths are judged by where they end, not by how they look. "Data\..\..\outside\secret.txt" goes
  // from run/Data up to the scratch folder and down into outside, so it is refused, while
  // "..\save\config.cfg" also leaves the run folder but ends in the other root.
  const Case cases[] = {
      {L"data\\level.xml", true},
      {L"DATA/Level.XML", true},          // mixed slashes
      {L"Data\\..\\brevdata.gob", true},  // ".." that stays inside
      {L"..\\outside\\secret.txt", false},
      {L"Data\\..\\..\\outside\\secret.txt", false},
      {L"data/../..\\outside/secret.txt", false},
      {L"..\\save\\config.cfg", true},  // the save folder, however it is reached
      {windows(L"save\\config.cfg"), true},
      {windows(L"run\\Data\\level.xml"), true},
      {windows(L"outside\\secret.txt"), false},
      {L"\\etc\\passwd", false},
      {L"C:\\secret.txt", false},  // another drive, never a folder of ours
      {L"c:/secret.txt", false},
      {L"Data\\link\\secret.txt", false},  // a link counts where it leads
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(platform::win32::readFile(c.path, bytes), c.read) << platform::win32::toUtf8(c.path);
    // Resolving must give the same answer as reading, or a caller could learn a path that it may
    // not open.
    EXPECT_EQ(platform::win32::resolveFile(c.path).has_value(), c.read);
  }
}

TEST_F(FileRootsTest, WritesGoOnlyIntoTheSaveFolder) {
  struct Case {
    std::wstring path;
    const char* landsAt;  // in the scratch folder, had it been written
    bool written;
  };
  const Case cases[] = {
      {windows(L"save\\camera.cam"), "save/camera.cam", true},
      {windows(L"SAVE/cams\\camera.cam"), "save/Cams/camera.cam", true},  // mixed slashes
      {L"..\\Save\\Cams\\..\\other.cam", "save/other.cam", true},
      {windows(L"save\\..\\outside\\camera.cam"), "outside/camera.cam", false},
      {L"..\\outside\\camera.cam", "outside/camera.cam", false},
      {windows(L"outside\\camera.cam"), "outside/camera.cam", false},
      {L"camera.cam", "run/camera.cam", false},  // the run folder is only read
      {L"data\\level.xml", "run/Data/level.xml", false},
      {L"Data\\link\\camera.cam", "outside/camera.cam", false},
      {L"C:\\camera.cam", "run/C:/camera.cam", false},
      {L"c:/camera.cam", "run/C:/camera.cam", false},
  };
  for (const Case& c : cases) {
    const std::string text = "camera";
    const std::string name = platform::win32::toUtf8(c.path);
    EXPECT_EQ(platform::win32::writeFile(c.path, text.data(), text.size()), c.written) << name;
    std::ifstream file(scratch / c.landsAt, std::ios::binary);
    std::string contents;
    // A refused row finds either no file, which leaves the contents empty, or the "x" from SetUp,
    // as in level.xml; neither equals "camera". So the check catches a write that reports failure
    // but still lands.
    std::getline(file, contents);
    EXPECT_EQ(contents == text, c.written) << name;
  }
}

TEST_F(FileRootsTest, FoldersAreMadeAndFilesDeletedOnlyInTheSaveFolder) {
  // This file can be read, which shows that deleting asks for the save folder and not just for any
  // root.
  EXPECT_FALSE(DeleteFileW(L"Data\\level.xml"));
  EXPECT_TRUE(fs::exists(scratch / "run/Data/level.xml"));
  EXPECT_FALSE(CreateDirectoryW(L"Shots", nullptr));
  EXPECT_FALSE(platform::win32::createDirectories(windows(L"outside\\a\\b")));
  EXPECT_FALSE(fs::exists(scratch / "run/Shots"));
  // Looks for the upper of the two folders, so a call that stopped halfway would be noticed too.
  EXPECT_FALSE(fs::exists(scratch / "outside/a"));

  EXPECT_TRUE(platform::win32::createDirectories(windows(L"save\\a\\b")));
  EXPECT_TRUE(DeleteFileW(windows(L"save\\config.cfg").c_str()));
  EXPECT_FALSE(fs::exists(scratch / "save/config.cfg"));
}

TEST_F(FileRootsTest, NothingIsRefusedOnceTheRootsAreCleared) {
  platform::win32::FileRoots::clear();
  std::vector<std::uint8_t> bytes;
  // The same path is refused in the first test; only the cleared roots make the difference.
  EXPECT_TRUE(platform::win32::readFile(L"..\\outside\\secret.txt", bytes));
  const std::string text = "scratch";
  EXPECT_TRUE(platform::win32::writeFile(windows(L"outside\\tool.out"), text.data(), text.size()));
}

TEST_F(FileRootsTest, AMissingSaveFolderLeavesNothingWritable) {
  // Setting the roots replaces the earlier ones. The old save folder still exists on disk but is
  // no longer a root, so it can be neither written nor read, while the run folder stays readable.
  platform::win32::FileRoots::set({L"."}, {windows(L"missing")});
  const std::string text = "camera";
  EXPECT_FALSE(platform::win32::writeFile(windows(L"save\\camera.cam"), text.data(), text.size()));
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(platform::win32::readFile(L"data\\level.xml", bytes));
  EXPECT_FALSE(platform::win32::readFile(windows(L"save\\config.cfg"), bytes));
}

}  // namespace
