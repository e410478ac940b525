/*
 * Tests the archive reader GOBFile, and what writeGOB refuses, on small archives built in memory.
 * OpenArchive writes the bytes into a WorkFolder, opens them and puts the archive into a GOBOrder,
 * so that entries can be read through a File; some tests ask the archive directly. The damage
 * cases alter valid bytes and show that a bad entry leaves the good one readable. Results are also
 * checked against the log, so the WorkFolder has to exist before the archive is opened.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <core/File.h>
#include <core/GOBFile.h>
#include <core/GOBFormat.h>
#include <core/GOBOrder.h>
#include <platform/win32/Utf8.h>
#include <tests/core/Archive.h>
#include <tests/support/WorkFolder.h>

namespace {

using testing_support::archiveOf;
using testing_support::WorkFolder;
using Zelvo::File;
using Zelvo::GOBFile;
using Zelvo::GOBOrder;

// An archive opened from a test folder, released at the end.
struct OpenArchive {
  // The bytes are written first so that the file is there when GOBFile opens it. The constructor's
  // reference is kept in archive until the destructor releases it.
  OpenArchive(const WorkFolder& folder, const std::vector<std::uint8_t>& bytes) {
    folder.write("test.gob", bytes);
    archive = new GOBFile(L"TESTGOB", L"test.gob", 0);
    order.setSlots({archive});
  }
  ~OpenArchive() { archive->release(); }

  // Each call uses a File of its own, so no lookup sees the result of an earlier one.
  std::wstring text(const std::wstring& path) {
    File file(L"test");
    return file.loadFile(path, &order) ? file.getFILE_DATA() : L"(none)";
  }

  GOBFile* archive;
  GOBOrder order;
};

// Archive names hold one byte per character, so the byte C4 is found as U+00C4, but not as its
// small letter U+00E4. Of the two entries named data\dup.txt the first one answers.
TEST(GOBFile, LookupsFoldSlashesRunsOfBackslashesAndLettersAToZ) {
  WorkFolder folder;
  OpenArchive gob(folder, archiveOf({{"data\\texte.lng", "texts"},
                                     {"Data\\Menu\\Mouse.TEX", "mouse"},
                                     {"data\\dup.txt", "first"},
                                     {"data\\dup.txt", "second"},
                                     {"data\\\xC4rger.txt", "umlaut"}}));
  const struct {
    const wchar_t* path;
    const wchar_t* text;
  } cases[] = {
      {L"data\\texte.lng", L"texts"},
      {L"data/texte.lng", L"texts"},
      {L"DATA\\TEXTE.LNG", L"texts"},
      {L"data\\\\texte.lng", L"texts"},
      {L"data//texte.lng", L"texts"},
      {L"data\\menu\\mouse.tex", L"mouse"},
      {L"data\\dup.txt", L"first"},
      {L"data\\\u00c4rger.txt", L"umlaut"},
      // Nothing else is normalised, and only A-Z fold.
      {L"\\data\\texte.lng", L"(none)"},
      {L".\\data\\texte.lng", L"(none)"},
      {L"./data/texte.lng", L"(none)"},
      {L"data\\\u00e4rger.txt", L"(none)"},
      {L"data\\texte.lng ", L"(none)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.path));
    EXPECT_EQ(gob.text(c.path), c.text);
    // FileExists must agree with loading for each spelling, found or not.
    EXPECT_EQ(gob.archive->FileExists(c.path), std::wstring(c.text) != L"(none)");
  }
  // The count takes in both entries of the duplicate name, hence 5 and not 4.
  EXPECT_NE(
      folder.log("ZelvoGOBFile.log").find("Zelvo::GOBFile::loadFile test.gob found Entries: 5"),
      std::string::npos);
}

TEST(GOBFile, StreamIsPositionedAtTheEntry) {
  WorkFolder folder;
  OpenArchive gob(folder, archiveOf({{"a", "0123"}, {"b", "456789"}}));
  std::istream* stream = nullptr;
  std::int64_t start = -1, end = -1;
  ASSERT_TRUE(gob.archive->getStreamPtr(L"B", stream, start, end));
  // The header takes 8 bytes and each directory entry 268, so the data begins at 544. The four
  // bytes of a come first, which puts b at 548 to 554, the end being one past its last byte.
  const std::int64_t directoryEnd = 8 + 2 * 268;
  EXPECT_EQ(start, directoryEnd + 4);
  EXPECT_EQ(end, directoryEnd + 10);
  EXPECT_EQ(stream->tellg(), start);
}

TEST(GOBFile, FilesOfOneArchiveReadInAnyOrder) {
  WorkFolder folder;
  OpenArchive gob(folder,
                  archiveOf({{"a.txt", "alpha"}, {"b.txt", std::string("\xFF\xFE\x62\x00", 4)}}));
  // Both files are found before either is read, and b is read again after a, so a read must go
  // back to its own entry wherever the last one stopped.
  File a(L"a"), b(L"b");
  ASSERT_TRUE(b.loadFile(L"b.txt", &gob.order));
  ASSERT_TRUE(a.loadFile(L"a.txt", &gob.order));
  EXPECT_EQ(b.getFILE_DATA(), L"b");
  EXPECT_EQ(a.getFILE_DATA(), L"alpha");
  EXPECT_EQ(b.getFILE_DATA(), L"b");
}

// A valid archive of two entries, "good" (4 bytes) and "bad" (4 bytes),
// with the second entry changed by `damage`.
std::vector<std::uint8_t> damaged(void (*damage)(std::vector<std::uint8_t>&)) {
  // The entry bad comes last, so its data ends the archive: a size of 5 instead of 4, or one byte
  // cut off, already reaches past the end.
  std::vector<std::uint8_t> bytes = archiveOf({{"good", "good"}, {"bad", "bad!"}});
  damage(bytes);
  return bytes;
}

// Skips the header and the first entry. Within an entry the offset is at 0, the size at 4 and the
// name, 260 bytes long, at 8.
constexpr std::size_t kSecondEntry = 8 + 268;

// The intact archive has 552 bytes, so after the header there is room for (552 - 8) / 268 = 2
// entries, whatever count is announced. Cut to 376 bytes it has room for one, and the data of
// good, at 544, is gone as well, so nothing can be read.
TEST(GOBFile, DamagedArchivesAreLoggedAndNeverReadPastTheirEnd) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool opens;
    const wchar_t* good;  // text of "good", or "(none)"
    const wchar_t* bad;
    const char* logged;
  } cases[] = {
      {"wrong magic", damaged([](auto& b) { b[3] = 'X'; }), false, L"(none)", L"(none)",
       "is no GOB archive"},
      {"cut header", damaged([](auto& b) { b.resize(6); }), false, L"(none)", L"(none)",
       "is no GOB archive"},
      {"empty file", damaged([](auto& b) { b.clear(); }), false, L"(none)", L"(none)",
       "is no GOB archive"},
      {"count 0", damaged([](auto& b) { b[4] = 0; }), false, L"(none)", L"(none)",
       "holds no entries"},
      {"huge count", damaged([](auto& b) { Zelvo::GOBFormat::writeUInt32(&b[4], 0xFFFFFFFF); }),
       true, L"good", L"bad!", "directory cut: 4294967295 entries announced, room for 2"},
      {"cut directory", damaged([](auto& b) { b.resize(kSecondEntry + 100); }), false, L"(none)",
       L"(none)", "room for 1"},
      {"offset past the end",
       damaged([](auto& b) { Zelvo::GOBFormat::writeUInt32(&b[kSecondEntry], 100000); }), true,
       L"good", L"(none)", "entry bad lies past the archive's end"},
      {"size past the end",
       damaged([](auto& b) { Zelvo::GOBFormat::writeUInt32(&b[kSecondEntry + 4], 5); }), true,
       L"good", L"(none)", "entry bad lies past the archive's end"},
      {"offset and size wrap 32 bits", damaged([](auto& b) {
         // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which would look like a place inside the
         // archive. The bounds check has to work in a wider type or without the sum.
         Zelvo::GOBFormat::writeUInt32(&b[kSecondEntry], 0xFFFFFFF0);
         Zelvo::GOBFormat::writeUInt32(&b[kSecondEntry + 4], 0x20);
       }),
       true, L"good", L"(none)", "entry bad lies past the archive's end"},
      {"name without zero", damaged([](auto& b) { std::memset(&b[kSecondEntry + 8], 'n', 260); }),
       true, L"good", L"(none)", "entry 1: name not terminated"},
      {"data cut", damaged([](auto& b) { b.pop_back(); }), true, L"good", L"(none)",
       "entry bad lies past the archive's end"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps the log to that case's lines, so an earlier message cannot
    // satisfy the search.
    WorkFolder folder;
    OpenArchive gob(folder, c.bytes);
    // An archive that did not open has an empty path.
    EXPECT_EQ(gob.archive->getPath().empty(), !c.opens);
    EXPECT_EQ(gob.text(L"good"), c.good);
    EXPECT_EQ(gob.text(L"bad"), c.bad);
    EXPECT_NE(folder.log("ZelvoGOBFile.log").find(c.logged), std::string::npos)
        << folder.log("ZelvoGOBFile.log");
  }
}

TEST(GOBFile, MissingArchiveStaysEmpty) {
  WorkFolder folder;
  // No file was written, yet the object must still be built, answer lookups and take its release.
  auto* archive = new GOBFile(L"BASEGOB", L"brevdata.gob", 0);
  EXPECT_TRUE(archive->getDirectory().empty());
  EXPECT_FALSE(archive->FileExists(L"data\\texte.lng"));
  EXPECT_FALSE(archive->loadFile(L"data"));
  archive->release();
  EXPECT_NE(
      folder.log("ZelvoGOBFile.log").find("ERROR Zelvo::GOBFile::loadFile brevdata.gob not found!"),
      std::string::npos);
}

TEST(GOBFile, WriterRefusesWhatTheFormatCannotHold) {
  // The name field of 260 bytes includes the ending zero, so 260 letters are one too many and 259
  // just fit.
  const std::string tooLong(260, 'n');
  const struct {
    const char* what;
    std::vector<Zelvo::GOBWriterEntry> entries;
  } cases[] = {
      {"no entry", {}},
      {"empty name", {{"", {}}}},
      {"name of 260 bytes", {{tooLong, {}}}},
      {"zero in a name", {{std::string("a\0b", 3), {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with one byte in it, so the check below shows that a refused write empties the
    // output.
    std::vector<std::uint8_t> archive{1};
    EXPECT_FALSE(Zelvo::writeGOB(c.entries, archive));
    EXPECT_TRUE(archive.empty());
  }
  std::vector<std::uint8_t> archive;
  // Dropping one letter leaves the longest name allowed, and with one data byte the archive comes
  // to 8 + 268 + 1 = 277 bytes.
  ASSERT_TRUE(Zelvo::writeGOB({{tooLong.substr(1), {7}}}, archive));
  EXPECT_EQ(archive.size(), 8u + 268u + 1u);
}

}  // namespace
