/*
 * Checks the folder packer at three levels: the text conversion on bytes in memory, a whole pack
 * that is read back, and packs that must fail because of a file name. The tests that need files
 * build a real folder with `write` inside a ScratchDir and hand it to packFolder. Reading goes
 * through Zelvo::GOBFile, GOBOrder and File, so a mismatch between what the packer stores and what
 * those classes expect shows up here.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <core/File.h>
#include <core/GOBFile.h>
#include <core/GOBOrder.h>
#include <core/XMLNode.h>
#include <tests/support/ScratchDir.h>
#include <tools/gobpack/GobPack.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchDir;

// Creates the parent folders first, since an ofstream does not make them. The stream is a
// temporary, so the file is closed when the statement ends and can be read at once.
void write(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Expected strings with zero bytes are given a length, as a plain literal would end at the first
// zero. For the case beyond the BMP, U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D
// and its lower ten bits 0x200 give DE00, stored low byte first. An empty input still converts, to
// the bare mark.
TEST(GobPack, NodeFilesThatAreUTF8BecomeUTF16WithAMark) {
  const struct {
    const char* what;
    std::string bytes;
    std::string expected;  // empty: left as it is
  } cases[] = {
      {"ascii", "<A/>", std::string("\xFF\xFE<\0A\0/\0>\0", 10)},
      {"umlaut and euro", "\xC3\xA4\xE2\x82\xAC", std::string("\xFF\xFE\xE4\x00\xAC\x20", 6)},
      {"beyond the BMP", "\xF0\x9F\x98\x80", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)},
      {"UTF-8 mark dropped", "\xEF\xBB\xBFx", std::string("\xFF\xFEx\0", 4)},
      {"empty", "", "\xFF\xFE"},
      {"already UTF-16", "\xFF\xFEx\0", ""},
      {"latin-1 byte", "\xE4", ""},
      {"overlong", "\xC0\xAF", ""},
      {"surrogate", "\xED\xA0\x80", ""},
      {"cut sequence", "a\xE2\x82", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto converted = gobpack::utf8ToNodeFile(bytesOf(c.bytes));
    if (c.expected.empty()) {
      EXPECT_FALSE(converted.has_value());
    } else {
      ASSERT_TRUE(converted.has_value());
      EXPECT_EQ(std::string(converted->begin(), converted->end()), c.expected);
    }
  }
  EXPECT_TRUE(gobpack::isNodeFileName("data/Texte.LNG"));
  EXPECT_TRUE(gobpack::isNodeFileName("level.rp"));
  EXPECT_FALSE(gobpack::isNodeFileName("image.png"));
  // A name without a dot has no extension at all, even when it spells a known one.
  EXPECT_FALSE(gobpack::isNodeFileName("lng"));
}

TEST(GobPack, PackedFolderReadsBackThroughTheFileLayer) {
  ScratchDir scratch;
  const fs::path source = scratch / "content";
  write(source / "data/texte.lng", "<TEXTE DEF_LANGUAGE=\"de\">\"|Auflösung|\"</TEXTE>");
  write(source / "Data/Menu/mouse.png", std::string("\x89PNG\0\xFF", 6));
  // E4 opens a three-byte sequence, but a quote follows instead of a continuation byte. The text
  // is therefore not UTF-8 and stays as it is, which leaves texte.lng as the one converted file.
  write(source / "data/latin1.cfg", "<A x=\"\xE4\"/>");
  const fs::path archive = source / "brevdata.gob";
  write(archive, "old archive in the folder is not packed");

  gobpack::PackReport report;
  ASSERT_TRUE(gobpack::packFolder(source, archive, true, report));
  EXPECT_EQ(report.files, 3u);
  EXPECT_EQ(report.converted, 1u);

  auto* gob = new Zelvo::GOBFile(L"BASEGOB", archive.wstring(), 0);
  ASSERT_EQ(gob->getDirectory().size(), 3u);
  // Entries are sorted by the bytes of their names, and 'D' (0x44) comes before 'd' (0x64), so the
  // picture is first. The name reads back in lower case.
  EXPECT_EQ(gob->getDirectory()[0].name, "data\\menu\\mouse.png");
  Zelvo::GOBOrder order;
  order.setSlots({gob});

  Zelvo::File texts(L"texts");
  ASSERT_TRUE(texts.loadFile(L"data\\texte.lng", &order));
  Zelvo::XMLNode node;
  ASSERT_TRUE(node.load(texts.getFILE_DATA(), 1));
  EXPECT_EQ(node.getProperty(0)->getValue(), L"Aufl\u00f6sung");

  Zelvo::File latin(L"latin");
  // Asks with capitals and a forward slash, so the lookup has to match the stored name despite
  // both differences.
  ASSERT_TRUE(latin.loadFile(L"DATA/LATIN1.CFG", &order));
  EXPECT_EQ(latin.getFILE_DATA(), L"<A x=\"\u00e4\"/>");

  Zelvo::File image(L"image");
  ASSERT_TRUE(image.loadFile(L"data\\menu\\mouse.png", &order));
  std::uint8_t* data = nullptr;
  int size = 0;
  ASSERT_TRUE(image.getFILE_DATA(data, size));
  EXPECT_EQ(std::string(data, data + size), std::string("\x89PNG\0\xFF", 6));
  delete[] data;
  gob->release();
}

// The long name is 255 + 1 + 4 = 260 bytes, one more than allowed, while each component alone
// still fits the usual 255-byte limit of file systems.
TEST(GobPack, NamesTheArchiveCannotHoldStopThePacking) {
  const struct {
    const char* what;
    std::vector<std::string> files;
    const char* error;
  } cases[] = {
      {"outside the code page", {"data/\xE2\x98\x83.cfg"}, "outside the ANSI code page"},
      {"too long", {std::string(255, 'n') + "/abcd"}, "longer than 259 bytes"},
      {"differ in case only", {"data/a.cfg", "Data/A.cfg"}, "only in letter case"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    for (const std::string& file : c.files) {
      write(scratch / "in" / file, "x");
    }
    gobpack::PackReport report;
    EXPECT_FALSE(gobpack::packFolder(scratch / "in", scratch / "out.gob", true, report));
    ASSERT_FALSE(report.errors.empty());
    EXPECT_NE(report.errors.front().find(c.error), std::string::npos) << report.errors.front();
    // Names are checked while the entries are collected, before packFolder opens its output, so a
    // refused pack leaves no archive.
    EXPECT_FALSE(fs::exists(scratch / "out.gob"));
  }
}

}  // namespace
