/*
 * Exercises File from finding to reading: loadFile looks for a path through the slots of a
 * GOBOrder, on disk or in an archive, and getFILE_DATA or getBytes then fetch the contents. These
 * are separate steps, so a file can change in between, and two tests shrink it there. Tests that
 * touch the disk create a WorkFolder first, since their relative paths and the logs they read back
 * belong to it.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/File.h>
#include <core/GOBFile.h>
#include <core/GOBManager.h>
#include <core/XMLNode.h>
#include <tests/core/Archive.h>
#include <tests/support/WorkFolder.h>

namespace {

using testing_support::archiveOf;
using testing_support::WorkFolder;
using Zelvo::File;
using Zelvo::GOBFile;
using Zelvo::GOBManager;
using Zelvo::GOBOrder;

// Narrows each int to a byte, so the table can list values such as 0xFF without casts; a value
// above 255 would lose its high bits.
std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
  return std::vector<std::uint8_t>(values.begin(), values.end());
}

// After the mark FF FE the bytes pair up low byte first: AC 20 becomes 20AC, and 3D D8 00 DE
// become the two halves of a surrogate pair. FE FF is not taken as a mark, so those four bytes
// give four characters. One of them is zero, which is why that expected string states its length.
TEST(File, TextIsUTF16AfterTheMarkAndOneCharacterPerByteOtherwise) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::wstring text;
  } cases[] = {
      {{}, L""},
      {bytes({0x41, 0xE4}), L"A\u00e4"},
      {bytes({0x80, 0x0D, 0x0A}), L"\u0080\r\n"},
      {bytes({0xFF}), L"\u00ff"},
      {bytes({0xFF, 0xFE}), L""},
      {bytes({0xFF, 0xFE, 0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}),
       std::wstring{L'A', L'\u20ac', wchar_t(0xD83D), wchar_t(0xDE00)}},
      // An odd last byte is no code unit.
      {bytes({0xFF, 0xFE, 0x41, 0x00, 0x42}), L"A"},
      {bytes({0xFE, 0xFF, 0x00, 0x41}), std::wstring(L"\u00fe\u00ff\u0000A", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    EXPECT_EQ(Zelvo::decodeFileText(c.bytes), c.text);
  }
}

TEST(File, LooseFileIsFoundWhateverTheCaseOfItsLetters) {
  WorkFolder folder;
  folder.write("Data/Level/Texte.LNG", std::string("\xFF\xFE\x41\x00", 4));
  folder.write("data/folder.txt/file", std::string("x"));
  GOBOrder disk;

  File file(L"test");
  ASSERT_TRUE(file.loadFile(L"data\\level\\texte.lng", &disk));
  EXPECT_TRUE(file.isLoaded());
  // The path is kept as it was asked for, not as it is spelled on disk.
  EXPECT_EQ(file.getFilePath(), L"data\\level\\texte.lng");
  EXPECT_EQ(file.getFILE_DATA(), L"A");
  EXPECT_NE(folder.log("ZelvoFile.log").find("File found direkt"), std::string::npos);

  // A folder is no file.
  EXPECT_FALSE(file.loadFile(L"data\\folder.txt", &disk));
  // The same object held texte.lng a moment ago; a failed load must not leave it looking loaded.
  EXPECT_FALSE(file.isLoaded());
}

TEST(File, MissingInEverySlotFailsWithOneLogLine) {
  WorkFolder folder;
  folder.write("brevdata.gob", archiveOf({{"data\\other.txt", "x"}}));
  GOBManager manager;
  manager.addGOB(new GOBFile(L"BASEGOB", L"brevdata.gob", 0));
  manager.createDefaultOrder(0);

  File file(L"test");
  EXPECT_FALSE(file.loadFile(L"data\\missing.txt", manager.getOrder(L"DEFAULT")));
  // A null order must end as an ordinary failed load.
  EXPECT_FALSE(file.loadFile(L"data\\missing.txt", nullptr));
  EXPECT_FALSE(file.isLoaded());
  EXPECT_EQ(file.getFILE_DATA(), L"");
  // The pointer form must leave data null on failure, so that a caller has no buffer to free.
  std::uint8_t* data = nullptr;
  int size = -1;
  EXPECT_FALSE(file.getFILE_DATA(data, size));
  EXPECT_EQ(data, nullptr);

  const std::string log = folder.log("ZelvoFile.log");
  EXPECT_NE(log.find("\tERROR  File not found data\\missing.txt\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR data\\missing.txt File not loaded"), std::string::npos) << log;
  EXPECT_NE(folder.log("ZelvoGOBFile.log")
                .find("ERROR Zelvo::GOBFile::getStreamPtr data\\missing.txt not found!"),
            std::string::npos);
}

TEST(File, LooseFileBeatsTheArchivedOneWhateverItsCaseOnDisk) {
  WorkFolder folder;
  folder.write("brevdata.gob", archiveOf({{"data\\texte.lng", "archived"}}));
  folder.write("DATA/Texte.LNG", std::string("loose"));
  GOBManager manager;
  manager.addGOB(new GOBFile(L"BASEGOB", L"brevdata.gob", 0));

  // The number is the slot of the disk: with 0 it is asked before the archive, with 1 after it.
  // The order is rebuilt and the File is new on each call, so no result carries over.
  auto textThrough = [&manager](int diskPriority) {
    manager.createDefaultOrder(diskPriority);
    File file(L"test");
    return file.loadFile(L"Data\\texte.lng", manager.getOrder(L"DEFAULT")) ? file.getFILE_DATA()
                                                                           : L"(none)";
  };
  EXPECT_EQ(textThrough(0), L"loose");
  EXPECT_EQ(textThrough(1), L"archived");
  // With the loose copy gone, the order that asks the disk first must fall through to the archive.
  std::filesystem::remove(folder.path() / "DATA/Texte.LNG");
  EXPECT_EQ(textThrough(0), L"archived");
  EXPECT_NE(folder.log("ZelvoFile.log").find(" File found in Gob: BASEGOB"), std::string::npos);
}

TEST(File, BytesComeWholeOrNotAtAll) {
  WorkFolder folder;
  const std::string contents(1000, 'x');
  folder.write("big.bin", contents);
  GOBOrder disk;
  File file(L"test");
  ASSERT_TRUE(file.loadFile(L"big.bin", &disk));

  std::uint8_t* data = nullptr;
  int size = 0;
  ASSERT_TRUE(file.getFILE_DATA(data, size));
  // The buffer belongs to the caller and is an array, so it needs the array form of unique_ptr.
  const std::unique_ptr<std::uint8_t[]> owned(data);
  EXPECT_EQ(std::string(data, data + size), contents);

  // The file shrinks after it was found: a short read is a failure.
  std::filesystem::resize_file(folder.path() / "big.bin", 10);
  // Cleared because it still holds the address that owned will free; the check below then shows
  // that the failed read handed out no buffer.
  data = nullptr;
  EXPECT_FALSE(file.getFILE_DATA(data, size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(file.getFILE_DATA(), L"");
  EXPECT_NE(folder.log("ZelvoFile.log").find("big.bin File not read whole"), std::string::npos);
}

// A loose file is mapped, an archived one read; either way the bytes are the
// file's whole, and a loose file that shrank after it was found gives none.
TEST(File, BytesWithoutACopyAreMappedWhenLooseAndReadWhenArchived) {
  WorkFolder folder;
  const std::string loose(10000, 'l');
  folder.write("brevdata.gob", archiveOf({{"data\\archived.bin", "archived"}}));
  folder.write("data/loose.bin", loose);
  GOBManager manager;
  manager.addGOB(new GOBFile(L"BASEGOB", L"brevdata.gob", 0));
  manager.createDefaultOrder(0);
  const struct {
    const wchar_t* path;
    std::string bytes;
    bool mapped;
  } cases[] = {{L"data\\loose.bin", loose, true}, {L"data\\archived.bin", "archived", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 8));
    File file(L"test");
    ASSERT_TRUE(file.loadFile(c.path, manager.getOrder(L"DEFAULT")));
    const Zelvo::FileBytes bytes = file.getBytes();
    // An empty result is how getBytes reports failure, so mapping and contents are compared only
    // once that is ruled out.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.isMapped(), c.mapped);
    EXPECT_EQ(std::string(bytes.data(), bytes.data() + bytes.size()), c.bytes);
  }

  // The FileBytes of the loop are gone by now, so none of them still maps the file when it shrinks
  // from 10000 bytes to 10.
  File file(L"test");
  ASSERT_TRUE(file.loadFile(L"data\\loose.bin", manager.getOrder(L"DEFAULT")));
  std::filesystem::resize_file(folder.path() / "data/loose.bin", 10);
  EXPECT_TRUE(file.getBytes().empty());
  EXPECT_NE(folder.log("ZelvoFile.log").find("loose.bin File not read whole"), std::string::npos);
}

TEST(File, NodeNamesTheFileAndItsOrder) {
  WorkFolder folder;
  folder.write("data/sound.xwb", std::string("bank"));
  Zelvo::XMLNode node;
  // The test creates no order named X, yet the file must still be found on disk.
  ASSERT_TRUE(node.load(L"<FILE NAME=\"bank\" FILENAME=\"data\\sound.xwb\" GOBORDER=\"X\"/>", 1));
  File file(&node);
  EXPECT_EQ(file.getName(), L"bank");
  EXPECT_TRUE(file.isLoaded());
  EXPECT_EQ(file.getFilePath(), L"data\\sound.xwb");

  // Without a FILENAME there is nothing to look for, and the File must simply stay unloaded.
  Zelvo::XMLNode unnamed(L"FILE");
  File empty(&unnamed);
  EXPECT_FALSE(empty.isLoaded());
}

}  // namespace
