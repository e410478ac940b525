/*
 * Tests a tree node that holds children, attributes and free texts. Several tests begin with the
 * tree from makeNode, whose repeated names X and A show which duplicate a lookup picks, while idOf
 * turns a found child into text so that a miss fits the same table as a hit. The token list tests
 * load an empty node and check both its contents and the index it leaves.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <core/XMLToken.h>

namespace {

using Zelvo::XMLAttribute;
using Zelvo::XMLNode;
using Zelvo::XMLProperty;
using Zelvo::XMLToken;
using Zelvo::XMLTokenList;

XMLNode* child(const wchar_t* name, const wchar_t* id) {
  auto* node = new XMLNode(name);
  node->addAttribute(new XMLAttribute(L"ID", id));
  return node;
}

// Children X#1, Y, X#2, Z; attributes A=first, A=second, NAME; two free texts.
XMLNode makeNode() {
  XMLNode node(L"ROOT");
  // The order of these calls sets the positions: x1 at 0, y at 1, x2 at 2, z at 3.
  node.addChild(child(L"X", L"x1"));
  node.addChild(child(L"Y", L"y"));
  node.addChild(child(L"X", L"x2"));
  node.addChild(child(L"Z", L"z"));
  node.addAttribute(new XMLAttribute(L"A", L"first"));
  node.addAttribute(new XMLAttribute(L"A", L"second"));
  node.addAttribute(new XMLAttribute(L"NAME", L"root"));
  node.addProperty(new XMLProperty(L"one"));
  node.addProperty(new XMLProperty(L"two"));
  return node;
}

// A missing node reads as the text null, which no ID here uses. A node passed in must have an ID,
// because the attribute found is dereferenced unchecked.
std::wstring idOf(const XMLNode* node) {
  return node ? node->getAttribute(L"ID")->getValue() : L"null";
}

// With a name, the index counts only children of that name, so X with 1 gives x2, which sits at
// position 2. With an empty name it counts all children. A negative index acts as 0, yet W with -1
// is null because no child matches.
TEST(XMLNode, ChildLookupsTakeTheNthExactMatchOrThePosition) {
  const XMLNode node = makeNode();
  const struct {
    const wchar_t* name;
    int index;
    const wchar_t* expected;
  } cases[] = {
      {L"X", -1, L"x1"},  {L"X", 0, L"x1"},    {L"X", 1, L"x2"}, {L"X", 2, L"null"},
      {L"x", 0, L"null"}, {L"", 2, L"x2"},     {L"", -3, L"x1"}, {L"", 4, L"null"},
      {L"Z", 0, L"z"},    {L"W", -1, L"null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "name \"" << c.name << "\" index " << c.index);
    EXPECT_EQ(idOf(node.getChild(c.name, c.index)), c.expected);
  }
  EXPECT_EQ(node.countChildren(L"X"), 2u);
  EXPECT_EQ(node.countChildren(L""), 4u);
  EXPECT_EQ(node.countChildren(L"x"), 0u);
}

TEST(XMLNode, AttributeLookupTakesTheFirstExactCaseSensitiveMatch) {
  const XMLNode node = makeNode();
  ASSERT_NE(node.getAttribute(L"A"), nullptr);
  EXPECT_EQ(node.getAttribute(L"A")->getValue(), L"first");
  EXPECT_EQ(node.getAttribute(L"Name"), nullptr);
  EXPECT_EQ(node.getAttribute(L"NAM"), nullptr);
  // Unlike in getChild, an empty name is not a wildcard here.
  EXPECT_EQ(node.getAttribute(L""), nullptr);
}

TEST(XMLNode, FreeTextsAreReachedByPositionOnly) {
  const XMLNode node = makeNode();
  EXPECT_EQ(node.countProperties(), 2u);
  EXPECT_EQ(node.getProperty(1)->getValue(), L"two");
  EXPECT_EQ(node.getProperty(2), nullptr);
}

// An element read from a token list: attributes taken apart, a self-closing
// child ended by the first token that is not its attribute, and the index
// left on the element's closing tag.
TEST(XMLNode, LoadsAnElementFromATokenList) {
  // C takes the attribute at 3 and ends at the text at 4, which goes to ROOT. The closing tag at 5
  // has the opening kind and differs by its slash; AFTER shows that loading stops there.
  const XMLTokenList tokens = {
      {L"ROOT", XMLToken::kOpeningTag},  {L"A=\"1\"", XMLToken::kAttribute},
      {L"C", XMLToken::kSelfClosingTag}, {L"B=\"2\"", XMLToken::kAttribute},
      {L"text", XMLToken::kFreeText},    {L"/ROOT", XMLToken::kOpeningTag},
      {L"AFTER", XMLToken::kOpeningTag}};
  std::size_t index = 0;
  XMLNode node;
  ASSERT_TRUE(node.load(tokens, index));
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(node.name, L"ROOT");
  ASSERT_NE(node.getAttribute(L"A"), nullptr);
  EXPECT_EQ(node.getAttribute(L"A")->getValue(), L"1");
  EXPECT_EQ(node.countChildren(L""), 1u);
  const XMLNode* child = node.getChild(L"C");
  ASSERT_NE(child, nullptr);
  ASSERT_NE(child->getAttribute(L"B"), nullptr);
  EXPECT_EQ(child->getAttribute(L"B")->getValue(), L"2");
  EXPECT_EQ(child->countProperties(), 0u);
  ASSERT_EQ(node.countProperties(), 1u);
  EXPECT_EQ(node.getProperty(0)->getValue(), L"text");
}

// Where the index stops after a self-closing element: just before the
// token that ended its attributes, so that the caller's next step comes to
// it, or at the end when the list ends first; a self-closing child leaves
// that token to its parent.
TEST(XMLNode, TokenListIndexAfterSelfClosingElements) {
  // In the first case B at 2 ends the attributes, leaving 1. In the fourth, C at 2 ends B and is
  // still read as the next child. The last case has no closing tag: it loads all the same and
  // leaves 3 for two tokens, so an end check cannot rely on the index equalling the size.
  const struct {
    XMLTokenList tokens;
    std::size_t index;
    bool loaded;
    std::wstring children;
  } cases[] = {
      {{{L"A", XMLToken::kSelfClosingTag},
        {L"x=\"1\"", XMLToken::kAttribute},
        {L"B", XMLToken::kOpeningTag}},
       1,
       true,
       L""},
      {{{L"A", XMLToken::kSelfClosingTag}, {L"B", XMLToken::kOpeningTag}}, 0, true, L""},
      {{{L"A", XMLToken::kSelfClosingTag}, {L"x=\"1\"", XMLToken::kAttribute}}, 2, true, L""},
      {{{L"A", XMLToken::kOpeningTag},
        {L"B", XMLToken::kSelfClosingTag},
        {L"C", XMLToken::kSelfClosingTag},
        {L"/A", XMLToken::kOpeningTag}},
       3,
       true,
       L"BC"},
      {{{L"A", XMLToken::kOpeningTag}, {L"B", XMLToken::kSelfClosingTag}}, 3, true, L"B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    std::size_t index = 0;
    XMLNode node;
    EXPECT_EQ(node.load(c.tokens, index), c.loaded);
    EXPECT_EQ(index, c.index);
    std::wstring children;
    for (unsigned int i = 0; i < node.countChildren(L""); ++i) {
      children += node.getChild(L"", static_cast<int>(i))->name;
    }
    EXPECT_EQ(children, c.children);
  }
}

TEST(XMLNode, NullItemsAreNotAdded) {
  XMLNode node(L"N");
  node.addChild(nullptr);
  // As its own child the node would form a cycle that a walk down the tree could not leave.
  node.addChild(&node);
  node.addProperty(nullptr);
  node.addAttribute(nullptr);
  EXPECT_EQ(node.countChildren(L""), 0u);
  EXPECT_EQ(node.countProperties(), 0u);
  EXPECT_EQ(node.getChild(L"", 0), nullptr);
}

TEST(XMLNode, CopiesAreDeepAndIndependent) {
  const XMLNode original = makeNode();
  XMLNode copy(original);
  EXPECT_EQ(copy.name, L"ROOT");
  EXPECT_EQ(idOf(copy.getChild(L"X", 1)), L"x2");
  EXPECT_EQ(copy.getProperty(1)->getValue(), L"two");
  EXPECT_EQ(copy.getAttribute(L"A")->getValue(), L"first");

  // These edits go through the copy's items; if the two nodes shared them, the original's checks
  // below would read the changed text.
  copy.getChild(L"X", 0)->getAttribute(L"ID")->setValue(L"changed");
  copy.getAttribute(L"NAME")->setValue(L"changed");
  copy.clear();
  EXPECT_TRUE(copy.name.empty());
  EXPECT_EQ(copy.countChildren(L""), 0u);
  EXPECT_EQ(copy.countProperties(), 0u);
  EXPECT_EQ(copy.getAttribute(L"A"), nullptr);

  EXPECT_EQ(idOf(original.getChild(L"X", 0)), L"x1");
  EXPECT_EQ(original.getAttribute(L"NAME")->getValue(), L"root");
  EXPECT_EQ(original.countChildren(L""), 4u);
}

TEST(XMLNode, AssignmentReplacesEverythingEvenFromOwnDescendant) {
  XMLNode node = makeNode();
  XMLNode other(L"OTHER");
  other.addProperty(new XMLProperty(L"text"));
  node = other;
  EXPECT_EQ(node.name, L"OTHER");
  EXPECT_EQ(node.countChildren(L""), 0u);
  EXPECT_EQ(node.getAttribute(L"A"), nullptr);
  EXPECT_EQ(node.getProperty(0)->getValue(), L"text");
  // The node held two texts before, so null here shows that the old ones are gone.
  EXPECT_EQ(node.getProperty(1), nullptr);

  XMLNode tree = makeNode();
  // The source lies inside the target, so freeing the old children before copying it would read a
  // destroyed node.
  tree = *tree.getChild(L"Y", 0);
  EXPECT_EQ(tree.name, L"Y");
  EXPECT_EQ(idOf(&tree), L"y");
  EXPECT_EQ(tree.countChildren(L""), 0u);
}

}  // namespace
