#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <core/File.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLReader.h>
#include <platform/win32/Utf8.h>
#include <tests/core/LogsOff.h>
#include <tests/support/WorkFolder.h>

namespace {

using testing_support::WorkFolder;
using Zelvo::XMLAttribute;
using Zelvo::XMLNode;
using Zelvo::XMLProperty;

// A node tree in one line: NAME[attr=value ...]("text" ...){child ...}.
std::wstring describe(const XMLNode& node) {
  std::wstring out = node.name;
  std::wstring attributes;
  // Attributes are reached by name only; the tests use the names a..e, x.
  for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e", L"x", L"version"}) {
    if (const XMLAttribute* attribute = node.getAttribute(name)) {
      attributes +=
          (attributes.empty() ? L"" : L" ") + attribute->name + L"=" + attribute->getValue();
    }
  }
  if (!attributes.empty()) {
    out += L"[" + attributes + L"]";
  }
  if (node.countProperties() > 0) {
    out += L"(";
    for (unsigned int i = 0; i < node.countProperties(); ++i) {
      out += (i ? L" \"" : L"\"") + node.getProperty(i)->getValue() + L"\"";
    }
    out += L")";
  }
  if (node.countChildren(L"") > 0) {
    out += L"{";
    for (unsigned int i = 0; i < node.countChildren(L""); ++i) {
      out += (i ? L" " : L"") + describe(*node.getChild(L"", static_cast<int>(i)));
    }
    out += L"}";
  }
  return out;
}

std::string utf16le(const std::wstring& text) {
  std::ostringstream out;
  Zelvo::writeUTF16LE(out, text);
  return out.str();
}

// A file of one byte per character; characters above U+00FF become '?'.
std::string oneByteFile(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t c : text) {
    bytes += c < 0x100 ? static_cast<char>(c) : '?';
  }
  return bytes;
}

std::span<const std::uint8_t> fileBytes(std::string_view file) {
  return {reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
}

std::wstring written(XMLNode& node, unsigned int depth = 0) {
  std::ostringstream out;
  EXPECT_TRUE(node.writeUTF16(out, depth));
  const std::string bytes = out.str();
  std::wstring text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                 static_cast<unsigned char>(bytes[i + 1]) << 8);
  }
  return text;
}

XMLNode* element(const wchar_t* name, std::initializer_list<XMLNode*> children = {}) {
  auto* node = new XMLNode(name);
  for (XMLNode* child : children) {
    node->addChild(child);
  }
  return node;
}

TEST(XMLTextFormat, WriterLaysOutElementsWithTabsAndLineFeeds) {
  XMLNode empty(L"A");

  XMLNode attributesOnly(L"A");
  attributesOnly.addAttribute(new XMLAttribute(L"x", L"1"));
  attributesOnly.addAttribute(new XMLAttribute(L"y", L"a b"));

  XMLNode textAndChild(L"A");
  textAndChild.addProperty(new XMLProperty(L"t"));
  textAndChild.addChild(element(L"B"));

  XMLNode textsOnly(L"A");
  textsOnly.addAttribute(new XMLAttribute(L"x", L"1"));
  textsOnly.addProperty(new XMLProperty(L"a"));
  textsOnly.addProperty(new XMLProperty(L"b|"));

  XMLNode nested(L"R");
  nested.addChild(element(L"P", {element(L"Q")}));
  nested.getChild(L"P")->addAttribute(new XMLAttribute(L"x", L"<&>"));
  nested.getChild(L"P")->addProperty(new XMLProperty(L"1"));
  nested.getChild(L"P")->addProperty(new XMLProperty(L"2"));
  nested.addChild(element(L"S"));
  nested.getChild(L"S")->addAttribute(new XMLAttribute(L"a", L""));

  // A character outside the basic plane becomes its surrogate pair, in its place.
  XMLNode astral(L"A");
  astral.addAttribute(new XMLAttribute(L"n", L"a\U0001F600b\u00E4"));
  // Long values are written whole, a surrogate pair among many thousand characters included.
  const std::wstring many(16377, L'a');
  XMLNode longValue(L"A");
  longValue.addAttribute(new XMLAttribute(L"n", many + L"\U0001F600" + many));

  const struct {
    XMLNode* node;
    unsigned int depth;
    std::wstring expected;
  } cases[] = {
      {&empty, 0, L"<A> </A>"},
      {&empty, 2, L"\t\t<A> </A>"},
      {&empty, 19, std::wstring(19, L'\t') + L"<A> </A>"},
      {&attributesOnly, 0, L"<A x=\"1\" y=\"a b\"/>"},
      {&textAndChild, 0, L"<A>\n\"|t|\"\n\t<B> </B>\n</A>"},
      {&textsOnly, 0, L"<A x=\"1\"> \"|a|\" \"|b||\" </A>"},
      {&nested, 0,
       L"<R>\n\t<P x=\"<&>\">\n\t\"|1|\" \"|2|\"\n\t\t<Q> </Q>\n\t</P>\n\t<S a=\"\"/>\n</R>"},
      {&astral, 0,
       L"<A n=\"a\xD83D\xDE00"
       L"b\u00E4\"/>"},
      {&longValue, 0, L"<A n=\"" + many + L"\xD83D\xDE00" + many + L"\"/>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.expected));
    EXPECT_EQ(written(*c.node, c.depth), c.expected);
  }
}

// Texts are copied several characters a step, the last step ending where
// the text ends. Every length up to a few steps comes out whole, with a
// character in each place that a step must not lose: one of 128 and more at
// both ends, one outside the basic plane (its surrogate pair) or beyond
// Unicode (U+FFFD) anywhere. Each is written from the tree built in memory,
// from the tree read from that output, and, where it has one byte a
// character, from the tree read from those bytes, twice, as writing leaves
// its texts as they are.
TEST(XMLTextFormat, WriterCopiesTextsOfEveryLengthWhole) {
  struct Case {
    std::wstring value;
    std::wstring written;
  };
  std::vector<Case> cases;
  for (std::size_t length = 0; length <= 40; ++length) {
    std::wstring value;
    for (std::size_t i = 0; i < length; ++i) {
      value += i == 0            ? L'\u00e9'
               : i + 1 == length ? L'\u00ff'
                                 : static_cast<wchar_t>(L'a' + i % 26);
    }
    cases.push_back({value, value});
    for (std::size_t at = 0; at < length && length <= 20; ++at) {
      Case astral{value, value};
      astral.value[at] = L'\U0001F600';
      astral.written.replace(at, 1, L"\xD83D\xDE00");
      cases.push_back(astral);
      Case beyond{value, value};
      beyond.value[at] = static_cast<wchar_t>(0x110000);
      beyond.written[at] = L'\uFFFD';
      cases.push_back(beyond);
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.written));
    const std::wstring expected = L"<T v=\"" + c.written + L"\"/>";
    XMLNode built(L"T");
    built.addAttribute(new XMLAttribute(L"v", c.value));
    EXPECT_EQ(written(built), expected);

    const std::string utf16 = "\xFF\xFE" + utf16le(expected);
    XMLNode fromUtf16;
    ASSERT_TRUE(fromUtf16.loadFileBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(utf16.data()), utf16.size())));
    EXPECT_EQ(written(fromUtf16), expected);

    if (std::all_of(expected.begin(), expected.end(), [](wchar_t u) { return u < 0x100; })) {
      const std::string bytes(expected.begin(), expected.end());
      XMLNode fromBytes;
      ASSERT_TRUE(fromBytes.loadFileBytes(
          std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
      EXPECT_EQ(written(fromBytes), expected);
      EXPECT_EQ(written(fromBytes), expected);
    }
  }
}

TEST(XMLTextFormat, SavedFileIsUTF16WithMarkAndNoFinalLineEnd) {
  WorkFolder folder;
  XMLNode root(L"R\u00c4");
  root.addAttribute(new XMLAttribute(L"x", L"\u20ac"));
  root.addChild(element(L"C"));
  ASSERT_TRUE(root.save(L"out.cfg", true));

  const std::string expected =
      "\xFF\xFE" + utf16le(L"<R\u00c4 x=\"\u20ac\">\n\t<C> </C>\n</R\u00c4>");
  EXPECT_EQ(WorkFolder::read(folder.path() / "out.cfg"), expected);

  // Asked for a single-byte file, it still writes UTF-16 and says so.
  ASSERT_TRUE(root.save(L"OUT.cfg", false));
  EXPECT_EQ(WorkFolder::read(folder.path() / "out.cfg"), expected);
  EXPECT_NE(folder.log("logfile.log").find("UNICODE ist aktiviert!\"OUT.cfg\" wird automatisch"),
            std::string::npos);
}

TEST(XMLTextFormat, SaveReportsAFailedWrite) {
  WorkFolder folder;
  std::filesystem::create_directory(folder.path() / "folder.cfg");
  XMLNode root(L"R");
  EXPECT_FALSE(root.save(L"missing\\folder\\out.cfg", true));
  EXPECT_FALSE(root.save(L"folder.cfg", true));
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "folder.cfg"));
}

TEST(XMLTextFormat, ReaderBuildsTheTreeAsTheFormatSays) {
  const struct {
    const wchar_t* text;
    const wchar_t* tree;
  } cases[] = {
      // Free texts: a single bar drops out, a run of bars loses one.
      {L"<A>\"|a|b|\"</A>", L"A(\"ab\")"},
      {L"<A>\"|a||b|\"</A>", L"A(\"a|b\")"},
      {L"<A>\"|x||\"</A>", L"A(\"x|\")"},
      {L"<A>\"||\" \"|<B/>\t\"|\"</A>", L"A(\"\" \"<B/>\t\"\")"},
      // Comments go first, also unclosed ones and those joined by a removal.
      {L"<A><!-- <B/> --><C/></A>", L"A{C}"},
      {L"<A><!--><B/></A>", L"A{B}"},
      {L"<A><!<!-- x -->-- y --><B/></A>", L"A{B}"},
      {L"<A><B/><!-- <C/></A>", L"A{B}"},
      // Only the first top-level element is read.
      {L"<A></A><B></B>", L"A"},
      {L"<A x=\"1\"/><B/>", L"A[x=1]"},
      // Self-closing forms, with and without a blank before the slash.
      {L"<A><B/><C /><D x=\"1\" /></A>", L"A{B C D[x=1]}"},
      // Attributes: blanks and '=' inside a value, a quote ends it, blanks
      // around a name are trimmed, attributes after children still count.
      {L"<A x=\"a b=c\"/>", L"A[x=a b=c]"},
      {L"<A  b =\"2\"c=\"3\"/>", L"A[b=2 c=3]"},
      {L"<A><B/>\"|t|\"<C/></A x=\"1\">", L"A(\"t\"){B C}"},
      {L"<A x=\"1\"><B/><C d=\"4\"></C></A>", L"A[x=1]{B C[d=4]}"},
      {L"<A><B/></C x=\"1\"></A>", L"A[x=1]{B}"},
      // A tab does not end a name; a quote before '<' swallows the tag.
      {L"<A\tx=\"1\"/>", L"A\tx=\"1\""},
      {L"<A>\"<B/></A>", L"A"},
      // A closing tag in other letter case closes nothing.
      {L"<NAME><B/></name>", L"NAME{B}"},
      // A declaration is an element like any other.
      {L"<?xml version=\"1.0\"?>\n<A/>", L"?xml[version=1.0]{A}"},
      // An '=' or a quote just past a tag's end is not the tag's; a value
      // whose quote does not follow the '=' starts right after the '='.
      {L"<A x><B a=\"1\"/></A>", L"A{B[a=1]}"},
      {L"<A x=><B a=\"1\"/></A>", L"A{B[a=1]}"},
      {L"<A x=\"1><B a=\"2\"/></A>", L"A{B[a=2]}"},
      {L"<A x= \"1\" a =\"2\"/>", L"A[a=2 x= \"1]"},
      // Names, values and texts longer than a search step; a text ends
      // with a syntax character.
      {L"<ABCDEFGHIJKLMNOPQRSTUVWXYZ   a=\"0123456789abcdefghij\">"
       L"\"|0123456789abcdefghijklmnop||q|r|\"</ABCDEFGHIJKLMNOPQRSTUVWXYZ>",
       L"ABCDEFGHIJKLMNOPQRSTUVWXYZ[a=0123456789abcdefghij](\"0123456789abcdefghijklmnop|qr\")"},
      {L"<A a=\"0123456789abcdefghijklmnopqrstuvwxyz\"   b =\"2\" c=\"3\"/>",
       L"A[a=0123456789abcdefghijklmnopqrstuvwxyz b=2 c=3]"},
      {L"<ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd x=\"1\"/>",
       L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd[x=1]"},
      {L"<A>\"|t|\"", L"A(\"t\")"},
      {L"<A/><", L"A"},
      {L"<A>\"|t|", L"A"},
      // Layout between tokens, longer than a search step too, and other
      // text between them, which is passed over.
      {L"\t\r\n <A>\n\t\t<B/>\r\n\t\"|t|\" \t</A>", L"A(\"t\"){B}"},
      {L"<A>\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t<B/>\n</A>\n\t ", L"A{B}"},
      {L"<A> x \"y\" \t\"|t|\"\t\"\n</A>", L"A(\"t\")"},
  };
  // Each text also with a long run of layout after it, and as a file of
  // bytes: what is read depends neither on how much text follows nor on
  // the units it is read in.
  for (const auto& c : cases) {
    for (const std::wstring& text : {std::wstring(c.text), c.text + std::wstring(40, L'\n')}) {
      SCOPED_TRACE(platform::win32::toUtf8(text));
      XMLNode node;
      EXPECT_TRUE(node.load(text, 1));
      EXPECT_EQ(describe(node), c.tree);
      const std::string bytes = oneByteFile(text);
      XMLNode fromBytes;
      EXPECT_TRUE(fromBytes.loadFileBytes(fileBytes(bytes)));
      EXPECT_EQ(describe(fromBytes), c.tree);
    }
  }
}

TEST(XMLTextFormat, MissingClosingTagsAreLoggedAndTheFileStillLoads) {
  WorkFolder folder;
  XMLNode node;
  EXPECT_TRUE(node.load(L"<A><B x=\"1\">\"|t|\"", 1));
  EXPECT_EQ(describe(node), L"A{B[x=1](\"t\")}");
  const std::string log = folder.log("MyXML.log");
  EXPECT_NE(log.find("ERROR Zelvo::XMLNode::loadNode: B not closed"), std::string::npos) << log;
  EXPECT_NE(log.find("ERROR Zelvo::XMLNode::loadNode: A not closed"), std::string::npos) << log;
}

// Each element's lines are nested one level below its parent's, error
// lines included; the lines after the tree are back at the caller's level.
TEST(XMLTextFormat, NodeLogLinesAreNestedByDepth) {
  WorkFolder folder;
  XMLNode node;
  EXPECT_TRUE(node.load(L"<A><B><C x=\"1\"/>\"|t|\"", 1));
  const std::string log = folder.log("MyXML.log");
  EXPECT_NE(log.find("\n\t\t\tZelvo::XMLNode::loadNode: C Items found N,P,A: 0 0 1\n"
                     "\t\tERROR Zelvo::XMLNode::loadNode: B not closed\n"
                     "\tERROR Zelvo::XMLNode::loadNode: A not closed\n"
                     "Zelvo::XMLNode::load Tokens read: 5\n"),
            std::string::npos)
      << log;
}

TEST(XMLTextFormat, TextsWithoutElementsFail) {
  WorkFolder folder;
  const struct {
    const wchar_t* text;
    const char* logged;  // null: no line of its own
  } cases[] = {
      {L"", "ERROR Zelvo::XMLNode::load Tokens found: 0"},
      {L"just words", "ERROR Zelvo::XMLNode::load Tokens found: 0"},
      {L"<!-- <A/> -->", "ERROR Zelvo::XMLNode::load Tokens found: 0"},
      {L"<A", "ERROR Zelvo::XMLNode::load Tokens found: 0"},
      {L"\"|text|\"<A/>", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.text));
    XMLNode node;
    EXPECT_FALSE(node.load(c.text, 1));
    if (c.logged) {
      EXPECT_NE(folder.log("MyXML.log").find(c.logged), std::string::npos);
    }
  }
}

TEST(XMLTextFormat, SavedTreesReadBackTheSame) {
  WorkFolder folder;
  XMLNode root(L"ROOT");
  root.addAttribute(new XMLAttribute(L"a", L"x y = z"));
  root.addProperty(new XMLProperty(L"ends in a bar|"));
  root.addProperty(new XMLProperty(L"<not a tag> \u00e4\u20ac\n2nd line"));
  XMLNode* child = element(L"CHILD", {element(L"LEAF")});
  child->addAttribute(new XMLAttribute(L"b", L""));
  root.addChild(child);
  root.addChild(element(L"EMPTY"));
  ASSERT_TRUE(root.save(L"tree.cfg", true));

  XMLNode loaded;
  ASSERT_TRUE(loaded.load(L"TREE.CFG", 0));
  EXPECT_EQ(describe(loaded), describe(root));
}

// A node read into a second time keeps the items it holds and gains those
// read after them, list by list, whether or not each list held any; the
// name is the one read last.
TEST(XMLTextFormat, ReadingIntoANodeAgainAddsToWhatItHolds) {
  const struct {
    const char* first;
    const char* second;
    const wchar_t* tree;
  } cases[] = {
      {"<A a=\"1\"/>", "<B b=\"2\">\"|t|\"<C/></B>", L"B[a=1 b=2](\"t\"){C}"},
      {"<A>\"|s|\"</A>", "<B b=\"2\">\"|t|\"<C/></B>", L"B[b=2](\"s\" \"t\"){C}"},
      {"<A><D/></A>", "<B b=\"2\">\"|t|\"<C/></B>", L"B[b=2](\"t\"){D C}"},
      {"<A a=\"1\">\"|s|\"<D/></A>", "<B b=\"2\" c=\"3\"><C/><E/></B>",
       L"B[a=1 b=2 c=3](\"s\"){D C E}"},
      {"<A a=\"1\">\"|s|\"<D/></A>", "<B/>", L"B[a=1](\"s\"){D}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    XMLNode node;
    for (const std::string file : {c.first, c.second}) {
      ASSERT_TRUE(node.loadFileBytes(
          std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())));
    }
    EXPECT_EQ(describe(node), c.tree);
  }
}

// A tree read from a text keeps its texts and items where the reader put
// them; edits, additions and copies must not depend on that.
TEST(XMLTextFormat, ReadTreesCanBeEditedAndCopiedAndOutliveTheirText) {
  const wchar_t* edited = L"R2[a=1 b=new](\"t2\" \"u\"){X[x=changed]{NEW} Y C}";
  XMLNode copy;
  {
    XMLNode tree;
    ASSERT_TRUE(tree.load(std::wstring(L"<R a=\"1\"><X x=\"2\"/>\"|t|\"<Y/><C/></R>"), 1));
    const std::wstring& held = tree.getAttribute(L"a")->getValue();
    tree.name = L"R2";
    XMLNode* x = tree.getChild(L"X", 0);
    x->getAttribute(L"x")->setValue(L"changed");
    x->addChild(element(L"NEW"));
    tree.addAttribute(new XMLAttribute(L"b", L"new"));
    tree.getProperty(0)->setValue(L"t2");
    tree.addProperty(new XMLProperty(L"u"));
    EXPECT_EQ(describe(tree), edited);
    EXPECT_EQ(held, L"1");
    copy = tree;
    *tree.getChild(L"Y", 0) = *tree.getChild(L"C", 0);
    EXPECT_EQ(tree.countChildren(L"C"), 2u);
  }
  EXPECT_EQ(describe(copy), edited);
  XMLNode twice(copy);
  EXPECT_TRUE(twice.getChild(L"Y", 0)->load(L"<Y d=\"4\"><Z/></Y>", 1));
  copy.clear();
  EXPECT_EQ(describe(twice), L"R2[a=1 b=new](\"t2\" \"u\"){X[x=changed]{NEW} Y[d=4]{Z} C}");

  // A name held as a string follows the node, as a string member would.
  const std::wstring& name = twice.name;
  twice = *twice.getChild(L"Y", 0);
  EXPECT_EQ(name, L"Y");
}

// A free text that counts its destruction.
class CountedText : public XMLProperty {
 public:
  explicit CountedText(int& destroyed) : XMLProperty(L"counted"), destroyed_(destroyed) {}
  ~CountedText() override { ++destroyed_; }

 private:
  int& destroyed_;
};

// A tree read from a file goes with its region, without destroying its
// items one by one; whatever its nodes were given afterwards is destroyed
// with it, however deep it lies.
TEST(XMLTextFormat, ItemsGivenToReadNodesGoWithTheTree) {
  using Give = void (*)(XMLNode& tree, XMLProperty* text);
  const std::pair<const char*, Give> cases[] = {
      {"to the node read into", [](XMLNode& tree, XMLProperty* text) { tree.addProperty(text); }},
      {"to a read node",
       [](XMLNode& tree, XMLProperty* text) { tree.getChild(L"B", 0)->addProperty(text); }},
      {"in a child added to a read node",
       [](XMLNode& tree, XMLProperty* text) {
         XMLNode* child = element(L"NEW");
         child->addProperty(text);
         tree.getChild(L"B", 0)->getChild(L"C", 0)->addChild(child);
       }},
      {"to a node read into a read node",
       [](XMLNode& tree, XMLProperty* text) {
         XMLNode* read = tree.getChild(L"B", 0);
         ASSERT_TRUE(read->load(std::wstring(L"<B><D/></B>"), 1));
         read->getChild(L"D", 0)->addProperty(text);
       }},
      {"to a node assigned to a read node",
       [](XMLNode& tree, XMLProperty* text) {
         XMLNode* read = tree.getChild(L"B", 0);
         XMLNode replacement(L"E");
         replacement.addChild(element(L"F"));
         *read = replacement;
         read->getChild(L"F", 0)->addProperty(text);
       }},
  };
  const std::string file = "<A x=\"1\"><B y=\"2\">\"|t|\"<C/></B></A>";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  for (const auto& [where, give] : cases) {
    SCOPED_TRACE(where);
    int destroyed = 0;
    {
      XMLNode tree;
      ASSERT_TRUE(tree.loadFileBytes(bytes));
      give(tree, new CountedText(destroyed));
    }
    EXPECT_EQ(destroyed, 1);
  }
}

// The texts of a tree read from a file may be used as strings and moved
// out; what was moved out owns its text and outlives the tree.
TEST(XMLTextFormat, TextsMovedOutOfReadTreesOutliveThem) {
  const std::string file = "<A x=\"value\"><B/>\"|text|\"</A>";
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  Zelvo::XMLString assigned;
  std::optional<Zelvo::XMLString> constructed;
  {
    XMLNode tree;
    ASSERT_TRUE(tree.loadFileBytes(bytes));
    XMLAttribute* x = tree.getAttribute(L"x");
    EXPECT_EQ(x->name.str(), L"x");
    EXPECT_EQ(x->getValue(), L"value");
    EXPECT_EQ(tree.getProperty(0)->getValue(), L"text");
    XMLNode* child = tree.getChild(L"B", 0);
    EXPECT_EQ(child->name.str(), L"B");
    assigned = std::move(x->name);
    constructed.emplace(std::move(child->name));
    EXPECT_TRUE(x->name.empty());
    EXPECT_TRUE(child->name.empty());
  }
  EXPECT_EQ(assigned, L"x");
  EXPECT_EQ(*constructed, L"B");
}

using testing_support::LogsOff;

// A file of bytes is read with its texts kept as bytes until they are seen
// as wide characters. Each state a text can then be in keeps its value, and
// what is taken out of the tree owns its characters and outlives it. The
// texts are the names of the root's children; 0xE4 is U+00E4, and U+01E4,
// with the same low byte, is another text.
TEST(XMLTextFormat, TextsReadAsBytesKeepTheirValueInEveryState) {
  using Zelvo::XMLString;
  const std::string file = "<R><v\xE4l/><v\xE4l/><other/></R>";
  const struct {
    const char* state;
    // Takes `x` through a state; `y` holds the same bytes, `z` another text.
    // What it answers is kept past the tree.
    XMLString (*take)(XMLString& x, XMLString& y, XMLString& z);
    const wchar_t* expected;
  } cases[] = {
      {"as read",
       [](XMLString& x, XMLString& y, XMLString&) {
         EXPECT_EQ(x.size(), 3u);
         EXPECT_FALSE(x.empty());
         EXPECT_TRUE(x == L"v\u00e4l");
         EXPECT_FALSE(x == L"v\u01e4l");
         EXPECT_FALSE(x == L"v\u00e4");
         EXPECT_TRUE(x == y);
         return XMLString(x);
       },
       L"v\u00e4l"},
      {"widened",
       [](XMLString& x, XMLString& y, XMLString& z) {
         EXPECT_EQ(x.view(), L"v\u00e4l");
         EXPECT_EQ(x[1], L'\u00e4');
         EXPECT_TRUE(x == y);
         EXPECT_TRUE(y == x);
         EXPECT_FALSE(x == z);
         EXPECT_TRUE(x == L"v\u00e4l");
         return XMLString(x);
       },
       L"v\u00e4l"},
      {"as a string",
       [](XMLString& x, XMLString& y, XMLString&) {
         const std::wstring& string = x.str();
         EXPECT_EQ(string, L"v\u00e4l");
         EXPECT_TRUE(x == y);
         EXPECT_EQ(x.c_str(), string.c_str());
         return XMLString(std::move(x));
       },
       L"v\u00e4l"},
      {"changed",
       [](XMLString& x, XMLString& y, XMLString&) {
         x = L"new";
         EXPECT_TRUE(y == L"v\u00e4l");
         EXPECT_FALSE(x == y);
         return XMLString(x);
       },
       L"new"},
      {"changed after widening",
       [](XMLString& x, XMLString&, XMLString&) {
         EXPECT_EQ(x.view(), L"v\u00e4l");
         x = x + L"!";
         return XMLString(x);
       },
       L"v\u00e4l!"},
      {"cleared",
       [](XMLString& x, XMLString&, XMLString&) {
         x.clear();
         EXPECT_TRUE(x.empty());
         EXPECT_EQ(x.view(), L"");
         EXPECT_TRUE(x == L"");
         return XMLString(x);
       },
       L""},
      {"copy-assigned",
       [](XMLString& x, XMLString&, XMLString&) {
         XMLString copy;
         copy = x;
         return copy;
       },
       L"v\u00e4l"},
      {"moved out",
       [](XMLString& x, XMLString& y, XMLString&) {
         XMLString moved(std::move(x));
         EXPECT_TRUE(x.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
         EXPECT_TRUE(moved == y);
         return XMLString(moved);
       },
       L"v\u00e4l"},
      {"move-assigned out",
       [](XMLString& x, XMLString&, XMLString&) {
         XMLString moved;
         moved = std::move(x);
         EXPECT_TRUE(x.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
         EXPECT_EQ(moved.view(), L"v\u00e4l");
         return XMLString(moved);
       },
       L"v\u00e4l"},
      {"given another read text",
       [](XMLString& x, XMLString& y, XMLString& z) {
         x = std::move(z);
         EXPECT_TRUE(z.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
         EXPECT_TRUE(x == L"other");
         EXPECT_EQ(x.view(), L"other");
         EXPECT_TRUE(y == L"v\u00e4l");
         return XMLString(x);
       },
       L"other"},
  };
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  const LogsOff logsOff;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    std::optional<XMLString> taken;
    {
      XMLNode tree;
      ASSERT_TRUE(tree.loadFileBytes(bytes));
      const auto child = [&tree](int index) -> XMLString& {
        return tree.getChild(L"", index)->name;
      };
      taken.emplace(c.take(child(0), child(1), child(2)));
      EXPECT_EQ(child(1).view(), L"v\u00e4l");
    }
    EXPECT_EQ(taken->view(), c.expected);
  }
}

// A closing tag closes the element of exactly its name, whatever the
// name's length: one that differs in a single character, first, last or
// any between, is passed over. Names are compared in the units they were
// read in, so each text is read as bytes, as UTF-16 and as wide text.
TEST(XMLTextFormat, ClosingTagsMatchTheWholeName) {
  const LogsOff logsOff;
  const std::wstring names[] = {L"A",
                                L"AB",
                                L"ABC",
                                L"ABCD",
                                L"ABCDEFG",
                                L"ABCDEFGH",
                                L"ABCDEFGHI",
                                L"ABCDEFGHIJKLMNOP",
                                L"ABCDEFGHIJKLMNOPQRSTU"};
  for (const std::wstring& name : names) {
    for (std::size_t changed = 0; changed < name.size(); ++changed) {
      std::wstring other = name;
      other[changed] = L'x';
      const std::wstring text = L"<" + name + L"><B/></" + other + L"><C/></" + name + L"><D/>";
      SCOPED_TRACE(platform::win32::toUtf8(text));
      const std::string oneByte(text.begin(), text.end());
      const std::string wide = "\xFF\xFE" + utf16le(text);
      for (const std::string_view file : {std::string_view(oneByte), std::string_view(wide)}) {
        XMLNode node;
        EXPECT_TRUE(node.loadFileBytes(
            std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())));
        EXPECT_EQ(describe(node), name + L"{B C}");
      }
      XMLNode node;
      EXPECT_TRUE(node.load(text, 1));
      EXPECT_EQ(describe(node), name + L"{B C}");
    }
  }
}

// Lookups compare the bytes of a file's names with the wide name asked for,
// character by character.
TEST(XMLTextFormat, NamesReadAsBytesAreFoundByTheirCharacters) {
  const std::string file = "<R><\xC4 \xE4=\"1\" b=\"2\"/><B/><\xC4/></R>";
  const LogsOff logsOff;
  XMLNode tree;
  ASSERT_TRUE(tree.loadFileBytes(
      std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())));
  const auto named = [&tree](const wchar_t* name) {
    unsigned int count = 0;
    for (const XMLNode& child : childrenNamed(tree, name)) {
      EXPECT_TRUE(!*name || child.name == name);
      ++count;
    }
    return count;
  };
  const struct {
    const wchar_t* name;
    unsigned int children;
    bool attribute;  // of the first child
  } cases[] = {
      {L"\u00c4", 2, false},       {L"\u01c4", 0, false}, {L"\u00e4", 0, true},
      {L"\u01e4", 0, false},       {L"B", 1, false},      {L"b", 0, true},
      {L"\u00c4\u00c4", 0, false}, {L"", 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.name));
    EXPECT_EQ(tree.countChildren(c.name), c.children);
    EXPECT_EQ(named(c.name), c.children);
    EXPECT_EQ(tree.getChild(c.name, 1) != nullptr, c.children > 1);
    EXPECT_EQ(tree.getChild(L"", 0)->getAttribute(c.name) != nullptr, c.attribute);
  }
}

TEST(XMLTextFormat, LoadFromPathDecodesBothFileKinds) {
  WorkFolder folder;
  folder.write("data/single.cfg", std::string("<A x=\"\xE4\"/>"));
  folder.write("Data/Wide.cfg", "\xFF\xFE" + utf16le(L"<A x=\"\u20ac\"/>"));
  const struct {
    const wchar_t* path;
    const wchar_t* tree;
  } cases[] = {{L"data\\single.cfg", L"A[x=\u00e4]"}, {L"data\\wide.cfg", L"A[x=\u20ac]"}};
  for (const auto& c : cases) {
    XMLNode node;
    EXPECT_TRUE(node.load(c.path, 0));
    EXPECT_EQ(describe(node), c.tree);
  }
  EXPECT_NE(folder.log("MyXML.log").find("Zelvo::XMLNode::load data\\single.cfg geladen!"),
            std::string::npos);
}

TEST(XMLTextFormat, MissingFileFailsWithALogLineAndLeavesTheNode) {
  WorkFolder folder;
  XMLNode node(L"KEEP");
  EXPECT_FALSE(node.load(L"data\\missing.cfg", 0));
  EXPECT_EQ(describe(node), L"KEEP");
  EXPECT_NE(
      folder.log("MyXML.log").find("ERROR Zelvo::XMLNode::load data\\missing.cfg nicht gefunden!"),
      std::string::npos);
}

std::wstring nested(int depth) {
  std::wstring text;
  for (int i = 0; i < depth; ++i) {
    text += L"<N>";
  }
  for (int i = 0; i < depth; ++i) {
    text += L"</N>";
  }
  return text;
}

TEST(XMLTextFormat, NestingDeeperThanTheLimitIsRefused) {
  WorkFolder folder;
  XMLNode atLimit;
  EXPECT_TRUE(atLimit.load(nested(Zelvo::kXMLMaxDepth), 1));
  int depth = 0;
  for (const XMLNode* node = &atLimit; node; node = node->getChild(L"N")) {
    ++depth;
  }
  EXPECT_EQ(depth, Zelvo::kXMLMaxDepth);

  for (const int tooDeep : {Zelvo::kXMLMaxDepth + 1, 200000}) {
    XMLNode node;
    EXPECT_FALSE(node.load(nested(tooDeep), 1));
  }
  EXPECT_NE(folder.log("MyXML.log").find("nested deeper than 256 levels, file refused"),
            std::string::npos);
}

// A file beyond the bound is refused before it is read; one at the bound
// still loads.
TEST(XMLTextFormat, FilesLargerThanTheBoundAreRefused) {
  WorkFolder folder;
  const std::string element = "<A x=\"1\"/>";
  const auto padded = [&](long long size) {
    return element + std::string(static_cast<std::size_t>(size) - element.size(), ' ');
  };
  folder.write("data/at_bound.cfg", padded(Zelvo::kXMLMaxFileBytes));
  folder.write("data/too_large.cfg", padded(Zelvo::kXMLMaxFileBytes + 1));
  XMLNode atBound;
  EXPECT_TRUE(atBound.load(L"data\\at_bound.cfg", 0));
  EXPECT_EQ(describe(atBound), L"A[x=1]");
  XMLNode tooLarge(L"KEEP");
  EXPECT_FALSE(tooLarge.load(L"data\\too_large.cfg", 0));
  EXPECT_EQ(describe(tooLarge), L"KEEP");
  EXPECT_NE(folder.log("MyXML.log").find("data\\too_large.cfg is larger than 16 MB, file refused"),
            std::string::npos);
}

// The writer never leaves a file its reader refuses: a tree whose file
// would pass the bound is not written and the old file stays; one at the
// bound is written and reads back.
TEST(XMLTextFormat, TreesBeyondTheReadersBoundAreNotWritten) {
  WorkFolder folder;
  folder.write("data/out.cfg", "old");
  const auto textOfLength = [](std::size_t length) {
    XMLNode node(L"A");
    node.addProperty(new Zelvo::XMLProperty(std::wstring(length, L'x')));
    return node;
  };
  const std::size_t empty = textOfLength(0).fileBytes().size();
  const std::size_t atBound = (static_cast<std::size_t>(Zelvo::kXMLMaxFileBytes) - empty) / 2;

  XMLNode tooLarge = textOfLength(atBound + 1);
  EXPECT_FALSE(tooLarge.save(L"data\\out.cfg", true));
  EXPECT_EQ(WorkFolder::read(folder.path() / "data/out.cfg"), "old");
  EXPECT_NE(folder.log("logfile.log")
                .find("data\\out.cfg would be larger than 16 MB, which no load takes: not written"),
            std::string::npos);

  XMLNode fits = textOfLength(atBound);
  ASSERT_EQ(fits.fileBytes().size(), static_cast<std::size_t>(Zelvo::kXMLMaxFileBytes));
  ASSERT_TRUE(fits.save(L"data\\out.cfg", true));
  XMLNode back;
  ASSERT_TRUE(back.load(L"data\\out.cfg", 0));
  ASSERT_EQ(back.countProperties(), 1u);
  EXPECT_EQ(back.getProperty(0)->getValue().size(), atBound);
}

// Per-node log lines stop at a bound, so a file with many elements cannot
// write a log many times its size.
TEST(XMLTextFormat, NodeLogLinesStopAtTheirBound) {
  WorkFolder folder;
  std::wstring text = L"<ROOT>";
  for (unsigned int i = 0; i < 3 * Zelvo::kXMLMaxLoggedNodes; ++i) {
    text += L"<N/>";
  }
  XMLNode node;
  ASSERT_TRUE(node.load(text + L"</ROOT>", 1));
  EXPECT_EQ(node.countChildren(L"N"), 3 * Zelvo::kXMLMaxLoggedNodes);
  const std::string log = folder.log("MyXML.log");
  std::size_t lines = 0;
  for (std::size_t at = log.find("Items found"); at != std::string::npos;
       at = log.find("Items found", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, Zelvo::kXMLMaxLoggedNodes);
  EXPECT_NE(log.find("More than 1000 nodes: the others are not logged"), std::string::npos);
}

// A file's bytes are read in their own units, without being decoded first:
// the tree, the result and the log lines are those of the decoded text.
TEST(XMLTextFormat, FileBytesReadAsTheirDecodedText) {
  WorkFolder folder;
  const std::wstring texts[] = {
      L"<A x=\"1\" y =\"a b\"><B/>\"|t|\"\"|a||b|c|\"</B x=\"2\"><C d=\"\u00e4\"/></A>",
      L"<A><!-- <B/> --><!<!-- x -->-- y --><C/>\"|\u00ff|\"</A><D/>",
      L"<A><B x=\"1\">\"|t|\"<!-- open",
      L"\"|no element|\" <Z",
      L"<A\u20ac \u2100=\"\u2121\"><\u203c--\u0021-- --></A\u20ac>",
      L"<A x=\"1><B a=\"2\" c= \"3\"/><C x><D b=\"4\"/></C></A>",
      L"<ABCDEFGHIJKLMNOPQRSTUVWXYZ a=\"0123456789\u013cbcdefghij\">"
      L"\"|0123456789\u227cbcdefghijklmnop||q|r|\"</ABCDEFGHIJKLMNOPQRSTUVWXYZ>\"|t|\"",
  };
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(platform::win32::toUtf8(text));
    const std::string oneByte = oneByteFile(text);
    // The UTF-16 units once at an even address and once at an odd one.
    const std::string wide = "\xFF\xFE" + utf16le(text);
    const std::string shifted = " " + wide;
    for (const std::string_view file :
         {std::string_view(oneByte), std::string_view(wide), std::string_view(shifted).substr(1)}) {
      const std::span bytes = fileBytes(file);
      XMLNode decoded;
      std::size_t logged = folder.log("MyXML.log").size();
      const bool decodedLoaded = decoded.load(Zelvo::decodeFileText(bytes), 1);
      const std::string decodedLog = folder.log("MyXML.log").substr(logged);
      EXPECT_FALSE(decodedLog.empty());
      XMLNode read;
      logged = folder.log("MyXML.log").size();
      EXPECT_EQ(read.loadFileBytes(bytes), decodedLoaded);
      EXPECT_EQ(folder.log("MyXML.log").substr(logged), decodedLog);
      EXPECT_EQ(written(read), written(decoded));
    }
  }
}

}  // namespace
