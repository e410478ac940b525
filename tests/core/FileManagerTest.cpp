/*
 * Checks the path helpers of FileManager with tables of inputs and expected results; the tests
 * create no files. Joining, splitting and collapsing are each tested alone, on plain wide strings.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/FileManager.h>
#include <platform/win32/Utf8.h>

namespace {

namespace FileManager = Zelvo::FileManager;

// A single dot steps up just as two dots do: data\FX with .\x.fx gives data\x.fx, the folder FX
// being dropped.
TEST(FileManager, JoinPathStepsUpForEachDotComponent) {
  const struct {
    const wchar_t* base;
    const wchar_t* relative;
    const wchar_t* expected;
  } cases[] = {
      {L"data\\FX", L"..\\common.fxh", L"data\\common.fxh"},
      {L"data\\FX\\sub", L"..\\..\\x.fx", L"data\\x.fx"},
      {L"data\\FX", L"x.fx", L"data\\FX\\x.fx"},
      {L"data\\FX", L".\\x.fx", L"data\\x.fx"},
      {L"data\\\\FX", L"sub\\\\x.fx", L"data\\FX\\sub\\x.fx"},
      // Nothing left of the folder: the working directory, never the root.
      {L"FX", L"..\\x.fx", L"x.fx"},
      {L"data", L"..\\..\\x.fx", L"x.fx"},
      {L"", L"x.fx", L"x.fx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(std::wstring(c.base) + L" + " + c.relative));
    EXPECT_EQ(FileManager::joinPath(c.base, c.relative), c.expected);
  }
}

TEST(FileManager, DirectoryAndFileNameSplitAtTheLastBackslash) {
  const struct {
    const wchar_t* path;
    const wchar_t* directory;
    const wchar_t* name;
    const wchar_t* stem;
  } cases[] = {
      {L"data\\FX\\x.fx", L"data\\FX", L"x.fx", L"x"},
      {L"data\\FX", L"data\\FX", L"", L""},
      {L"x.fx", L"", L"x.fx", L"x.fx"},
      {L"a.b\\c", L"a.b", L"c", L"c"},
      {L"data\\x.tar.gz", L"data", L"x.tar.gz", L"x.tar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.path));
    EXPECT_EQ(FileManager::getDirectory(c.path), c.directory);
    EXPECT_EQ(FileManager::getFileName(c.path, false), c.name);
    EXPECT_EQ(FileManager::getFileName(c.path, true), c.stem);
  }
}

// Only backslashes collapse, a leading or trailing run included; forward slashes stay as they are.
TEST(FileManager, CollapseBackslashesLeavesOneOfEachRun) {
  EXPECT_EQ(FileManager::collapseBackslashes(L"\\\\a\\\\\\b\\c\\\\"), L"\\a\\b\\c\\");
  EXPECT_EQ(FileManager::collapseBackslashes(L"a//b"), L"a//b");
}

}  // namespace
