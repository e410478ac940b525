/*
 * Checks the registry of named terms: loading from XML, evaluating by name, replacing, removing
 * and reading included files. The registry is a singleton, so the fixture empties it after each
 * test. Most tests load a small document and then compare the registered names in order, which
 * shows both what was kept and when it was read.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/script/Subterm.h>
#include <game/script/SubtermManager.h>
#include <platform/win32/FileSystem.h>
#include <tests/core/LogFolder.h>

namespace {

using TimeManagement::Subterm;
using TimeManagement::SubtermManager;

class SubtermManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { terms().clear(); }

  static SubtermManager& terms() { return *SubtermManager::getInstance(); }

  static void load(const std::wstring& text) {
    Zelvo::XMLNode root;
    // A failed ASSERT leaves only this helper, so the calling test would go on with whatever the
    // registry holds.
    ASSERT_TRUE(root.load(text, 1));
    terms().load(root);
  }
  // A file in the test's folder.
  std::wstring path(const std::string& name) const {
    // current_path() is absolute, so the same string serves for writing the file, for the FILE
    // attribute and for the name expected in the log.
    return platform::win32::toWindowsPath(std::filesystem::current_path() /
                                          name);  // the log folder
  }
  static void write(const std::wstring& path, const std::wstring& text) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(text, 1));
    ASSERT_TRUE(node.save(path, true));
  }
  static std::string narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
  }

  static std::vector<std::wstring> names() {
    std::vector<std::wstring> list;
    for (const Subterm* term : terms().getTerms()) {
      list.push_back(term->getName());
    }
    return list;
  }

  testing_support::LogFolder logs_;
};

TEST_F(SubtermManagerTest, EvaluatesTermsByNameAndZeroForAnUnknownName) {
  load(
      L"<TERMS><TERM NAME=\"Depth\" TERM=\"VAR0 * 100 + VAR1\"/>"
      L"<TERM NAME=\"Half\" TERM=\"VAR0 / 2\"/><TERM NAME=\"Skipped\"/></TERMS>");
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"Depth", L"Half"}));
  // The first operator splits and the rest is its right side: 2 * (100 + 3) = 206, not 203.
  EXPECT_DOUBLE_EQ(terms().evaluate(L"Depth", {2.0f, 3.0f}), 206.0);
  EXPECT_DOUBLE_EQ(terms().evaluate(L"Half", {5.0f}), 2.5);
  // Names are matched with their case, and a TERM element without a TERM attribute is not
  // registered at all, so both lookups end as unknown names.
  EXPECT_EQ(terms().evaluate(L"depth", {2.0f, 3.0f}), 0.0);
  EXPECT_EQ(terms().evaluate(L"Skipped", {}), 0.0);
}

TEST_F(SubtermManagerTest, ALaterTermOfTheSameNameReplacesTheEarlierAtTheEnd) {
  load(
      L"<T><TERM NAME=\"A\" TERM=\"1\"/><TERM NAME=\"B\" TERM=\"2\"/><TERM NAME=\"A\" TERM=\"3\"/>"
      L"<TERM TERM=\"4\"/></T>");
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"B", L"A", L""}));
  EXPECT_EQ(terms().evaluate(L"A", {}), 3.0);
  EXPECT_EQ(terms().evaluate(L"", {}), 4.0);
}

TEST_F(SubtermManagerTest, RemoveTakesOutOnlyThatTermAndClearEmpties) {
  load(L"<T><TERM NAME=\"A\" TERM=\"1\"/><TERM NAME=\"B\" TERM=\"2\"/></T>");
  Subterm* a = terms().findTerm(L"A");
  // Without a reference of its own the test could not read the count after remove, because the
  // registry's reference may be the last one.
  a->retain();
  terms().remove(a);
  terms().remove(nullptr);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"B"}));
  EXPECT_EQ(a->getRefCount(), 1);  // the registry's reference went, ours stays
  a->release();
  terms().clear();
  EXPECT_TRUE(terms().getTerms().empty());
}

TEST_F(SubtermManagerTest, IncludedFilesAreReadFirstAndCyclesEnd) {
  // outer.trm includes inner.trm twice; inner.trm includes outer.trm and
  // itself, which are skipped with a log line while they are being read.
  const std::wstring outer = path("outer.trm");
  const std::wstring inner = path("inner.trm");
  write(outer, L"<T><TERM NAME=\"Outer\" TERM=\"1\"/><TERM_FILE FILE=\"" + inner +
                   L"\"/><TERM_FILE FILE=\"" + inner + L"\"/></T>");
  write(inner, L"<T><TERM NAME=\"Inner\" TERM=\"2\"/><TERM_FILE FILE=\"" + outer +
                   L"\"/><TERM_FILE FILE=\"" + inner + L"\"/></T>");
  load(L"<T><TERM NAME=\"Top\" TERM=\"0\"/><TERM_FILE FILE=\"" + outer +
       L"\"/><TERM_FILE/><TERM_FILE FILE=\"missing.trm\"/></T>");
  // Top stands before the include in its document but comes last, since a file's includes are read
  // before its own terms. In the same way Inner precedes Outer. The second include of inner.trm
  // leaves no second Inner, and the TERM_FILE without a FILE and the missing file add nothing.
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"Inner", L"Outer", L"Top"}));
  const std::string log = logs_.log("logfile.log");
  EXPECT_NE(log.find("SubtermManager: " + narrow(inner) + " skipped: it includes itself"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("SubtermManager: " + narrow(outer) + " skipped: it includes itself"),
            std::string::npos);
}

}  // namespace
