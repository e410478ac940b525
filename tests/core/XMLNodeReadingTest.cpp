/*
 * Table-driven checks of the helpers that read XML attributes into fields: single values, pairs,
 * number lists, vector components, hex colours and counts with a limit, and of the range over
 * children of one name. A table row holds the input text, or null where the attribute or child is
 * missing, next to the results it must give. Fields start at recognisable values, so one left
 * alone can be told from one set to zero. IfMissing selects what happens to numbers the input
 * lacks, and ByRule holds one row's outcome under all four rules for both the list test and the
 * axes test.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNodeReading.h>
#include <tests/core/LogFolder.h>

namespace {

using Zelvo::axesOf;
using Zelvo::childrenNamed;
using Zelvo::IfMissing;
using Zelvo::readAttribute;
using Zelvo::readAttributeAtMost;
using Zelvo::readAttributePair;
using Zelvo::readAxes;
using Zelvo::readBOOLAttribute;
using Zelvo::readChildAxes;
using Zelvo::readHexColor;
using Zelvo::readNumberList;
using Zelvo::readNumbers;
using Zelvo::readSignedAttribute;
using Zelvo::XMLAttribute;
using Zelvo::XMLNode;

// The table tests run each row once per entry. A new rule has to be added here, in ruleName() and
// in ByRule.
constexpr IfMissing kRules[] = {IfMissing::Keep, IfMissing::Zero, IfMissing::AllOrNothing,
                                IfMissing::RepeatLast};

const char* ruleName(IfMissing rule) {
  // Without a default label a compiler can warn when a new rule has no case; the "?" is for values
  // outside the enumeration.
  switch (rule) {
    case IfMissing::Keep:
      return "Keep";
    case IfMissing::Zero:
      return "Zero";
    case IfMissing::AllOrNothing:
      return "AllOrNothing";
    case IfMissing::RepeatLast:
      return "RepeatLast";
  }
  return "?";
}

// One row of a rule table: what three values starting at 7 8 9 become under
// each rule, and whether the reader answers that it set them. AllOrNothing
// sets Keep's values or none.
struct ByRule {
  // For the list "1 2" the row reads keep 1 2 9, zero 1 2 0 and repeatLast 1 2 2. allOrNothingSets
  // is false, so that rule leaves 7 8 9.
  float keep[3];
  float zero[3];
  bool allOrNothingSets;
  float repeatLast[3];
  bool repeatLastSets;
  // True as soon as the attribute or child exists, even when it holds no number: an empty list
  // changes nothing under Keep, and the answer is still true.
  bool keepSets;  // Keep and Zero

  std::vector<float> expected(IfMissing rule) const {
    // AllOrNothing needs no values of its own. When all three are present nothing is left to keep,
    // so Keep's values apply; otherwise the field stays at its start.
    const float* values = rule == IfMissing::Keep         ? keep
                          : rule == IfMissing::Zero       ? zero
                          : rule == IfMissing::RepeatLast ? repeatLast
                          : allOrNothingSets              ? keep
                                                          : kKept;
    return {values, values + 3};
  }
  bool sets(IfMissing rule) const {
    return rule == IfMissing::AllOrNothing ? allOrNothingSets
           : rule == IfMissing::RepeatLast ? repeatLastSets
                                           : keepSets;
  }

  // Must match the 7 8 9 that the tests put in their fields before reading.
  static constexpr float kKept[3] = {7, 8, 9};
};

// Every field type read from one attribute "V" (none when `value` is null).
// The fields start at values no case produces, so a missing attribute shows
// as an untouched field.
TEST(XMLNodeReading, ReadAttributeSetsEachTypeOrLeavesTheFieldAlone) {
  // Conversion stops at the first character that does not fit, so "true" gives 0 and " 1.5x" gives
  // 1.5. The bool follows the whole number, hence false for "0.5". "-1" wraps to 4294967295 as
  // unsigned, while "4294967295" is held at 2147483647 by the signed readers.
  const struct {
    const wchar_t* value;
    bool asBool;
    BOOL asBOOL;
    int asInt;
    unsigned asUInt;
    std::uint32_t asSigned;
    float asFloat;
    double asDouble;
  } cases[] = {
      {nullptr, true, 7, 7, 7u, 7u, 7.5f, 7.5},
      {L"", false, 0, 0, 0u, 0u, 0.0f, 0.0},
      {L"2", true, 1, 2, 2u, 2u, 2.0f, 2.0},
      {L"-1", true, 1, -1, 4294967295u, 0xFFFFFFFFu, -1.0f, -1.0},
      {L"true", false, 0, 0, 0u, 0u, 0.0f, 0.0},
      {L"0.5", false, 0, 0, 0u, 0u, 0.5f, 0.5},
      {L" 1.5x", true, 1, 1, 1u, 1u, 1.5f, 1.5},
      {L"4294967295", true, 1, 2147483647, 4294967295u, 0x7FFFFFFFu, 4294967295.0f, 4294967295.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << (c.value ? c.value : L"(missing)"));
    const bool found = c.value != nullptr;
    XMLNode node(L"N");
    node.addAttribute(new XMLAttribute(L"v", L"5"));  // another key: names are case-sensitive
    if (found) {
      node.addAttribute(new XMLAttribute(L"V", c.value));
      node.addAttribute(new XMLAttribute(L"V", L"9"));  // only the first is read
    }

    // A bool has no spare value to start from. True is used because the empty text gives false,
    // which keeps a missing attribute apart from an empty one.
    bool asBool = true;
    BOOL asBOOL = 7;
    int asInt = 7;
    unsigned asUInt = 7;
    std::uint32_t asSigned = 7;
    float asFloat = 7.5f;
    double asDouble = 7.5;
    std::wstring asText = L"kept";
    EXPECT_EQ(readAttribute(node, L"V", asBool), found);
    // BOOL is a plain int, so an overload of readAttribute could not tell the two apart. The
    // separate name selects the conversion to 0 or 1, as "2" shows: 1 here, 2 for the int.
    EXPECT_EQ(readBOOLAttribute(node, L"V", asBOOL), found);
    EXPECT_EQ(readAttribute(node, L"V", asInt), found);
    EXPECT_EQ(readAttribute(node, L"V", asUInt), found);
    // Reads through the signed range into an unsigned field, so "4294967295" arrives as
    // 0x7FFFFFFF, where the unsigned reader keeps the full value.
    EXPECT_EQ(readSignedAttribute(node, L"V", asSigned), found);
    EXPECT_EQ(readAttribute(node, L"V", asFloat), found);
    EXPECT_EQ(readAttribute(node, L"V", asDouble), found);
    EXPECT_EQ(readAttribute(node, L"V", asText), found);
    EXPECT_EQ(asBool, c.asBool);
    EXPECT_EQ(asBOOL, c.asBOOL);
    EXPECT_EQ(asInt, c.asInt);
    EXPECT_EQ(asUInt, c.asUInt);
    EXPECT_EQ(asSigned, c.asSigned);
    EXPECT_EQ(asFloat, c.asFloat);
    EXPECT_EQ(asDouble, c.asDouble);
    EXPECT_EQ(asText, found ? c.value : L"kept");
  }
}

// The first two items of a blank-separated list, each only where the list
// has it; the fields start at values no case produces.
TEST(XMLNodeReading, ReadAttributePairSetsTheItemsTheListHas) {
  // An item that is no number still counts as one: "x 1.5" sets the first field to 0 and the
  // second to 1.5, or to 1 as an integer. Blanks at the front and repeated blanks make no empty
  // items, and a third item is ignored.
  const struct {
    const wchar_t* value;
    float asFloat[2];
    std::int32_t asInt[2];
  } cases[] = {
      {nullptr, {7.5f, 8.5f}, {7, 8}},
      {L"", {7.5f, 8.5f}, {7, 8}},
      {L"0.5", {0.5f, 8.5f}, {0, 8}},
      {L"0.5 2", {0.5f, 2.0f}, {0, 2}},
      {L"  3   -4  9 ", {3.0f, -4.0f}, {3, -4}},
      {L"x 1.5", {0.0f, 1.5f}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << (c.value ? c.value : L"(missing)"));
    const bool found = c.value != nullptr;
    XMLNode node(L"N");
    if (found) {
      node.addAttribute(new XMLAttribute(L"V", c.value));
    }
    float asFloat[2] = {7.5f, 8.5f};
    std::int32_t asInt[2] = {7, 8};
    // The answer tells whether the attribute exists, not whether a field was set: for the empty
    // text it is true although both fields keep their values.
    EXPECT_EQ(readAttributePair(node, L"V", asFloat), found);
    EXPECT_EQ(readAttributePair(node, L"V", asInt), found);
    EXPECT_EQ(asFloat[0], c.asFloat[0]);
    EXPECT_EQ(asFloat[1], c.asFloat[1]);
    EXPECT_EQ(asInt[0], c.asInt[0]);
    EXPECT_EQ(asInt[1], c.asInt[1]);
    if (found) {
      EXPECT_EQ(node.getAttribute(L"V")->getValue(), c.value);  // read, not tidied
    }
  }
}

// Three numbers from one list under each rule; the field starts at 7 8 9.
TEST(XMLNodeReading, ReadNumbersTreatsWhatTheListLacksByItsRule) {
  // RepeatLast needs at least one number: with an empty list it has nothing to repeat, leaves the
  // field alone and answers false. In the row with the tab, "1\t2" is one item that reads as 1, so
  // the list is 1 3 and not 1 2 3.
  const struct {
    const wchar_t* value;     // null: no attribute
    std::vector<float> list;  // what readNumberList gives
    ByRule rules;
  } cases[] = {
      {nullptr, {}, {{7, 8, 9}, {7, 8, 9}, false, {7, 8, 9}, false, false}},
      {L"", {}, {{7, 8, 9}, {0, 0, 0}, false, {7, 8, 9}, false, true}},
      {L"   ", {}, {{7, 8, 9}, {0, 0, 0}, false, {7, 8, 9}, false, true}},
      {L"1.5", {1.5f}, {{1.5f, 8, 9}, {1.5f, 0, 0}, false, {1.5f, 1.5f, 1.5f}, true, true}},
      {L" 1  2 ", {1, 2}, {{1, 2, 9}, {1, 2, 0}, false, {1, 2, 2}, true, true}},
      {L"1 2 3", {1, 2, 3}, {{1, 2, 3}, {1, 2, 3}, true, {1, 2, 3}, true, true}},
      {L"1 2 3 4", {1, 2, 3, 4}, {{1, 2, 3}, {1, 2, 3}, true, {1, 2, 3}, true, true}},
      {L"x 2y -3", {0, 2, -3}, {{0, 2, -3}, {0, 2, -3}, true, {0, 2, -3}, true, true}},
      // Only blanks part items.
      {L"1\t2 3", {1, 3}, {{1, 3, 9}, {1, 3, 0}, false, {1, 3, 3}, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << (c.value ? c.value : L"(missing)"));
    XMLNode node(L"N");
    if (c.value) {
      node.addAttribute(new XMLAttribute(L"V", c.value));
    }
    // The list reader has no upper length: "1 2 3 4" gives all four numbers, while the field of
    // three below takes the first three.
    EXPECT_EQ(readNumberList(node, L"V"), c.list);
    for (const IfMissing rule : kRules) {
      SCOPED_TRACE(ruleName(rule));
      float field[3] = {7, 8, 9};
      EXPECT_EQ(readNumbers(node, L"V", field, rule), c.rules.sets(rule));
      EXPECT_EQ(std::vector<float>(field, field + 3), c.rules.expected(rule));
      // Two fields apart take the first two values of the same list; all or
      // nothing, both when the list has two.
      float first = 7;
      float second = 8;
      const bool both = c.list.size() >= 2;
      // For three of the rules the result for two fields is the three-value result cut short.
      // AllOrNothing differs: "1 2" is incomplete for three fields but complete for two, so its
      // pair is worked out from the list itself.
      std::vector<float> pair = c.rules.expected(rule);
      pair.resize(2);
      if (rule == IfMissing::AllOrNothing) {
        pair = both ? std::vector<float>{c.list[0], c.list[1]} : std::vector<float>{7, 8};
      }
      EXPECT_EQ(readNumbers(node, L"V", first, second, rule),
                rule == IfMissing::AllOrNothing ? both : c.rules.sets(rule));
      EXPECT_EQ(std::vector<float>({first, second}), pair);
    }
    if (c.value) {
      EXPECT_EQ(node.getAttribute(L"V")->getValue(), c.value);  // read, not tidied
    }
  }
}

// A vector from the attributes "X", "Y", "Z" of a child "P" under each rule;
// the field starts at 7 8 9.
TEST(XMLNodeReading, ReadChildAxesTreatsTheComponentsTheNodeLacksByItsRule) {
  // RepeatLast goes through X, Y, Z in that order, whatever the order in the text. With just
  // Y="2", X has nothing before it and stays 7, while Z becomes 2. An empty X counts as present
  // and reads as 0. A missing child leaves the field alone even under Zero, unlike a child without
  // attributes.
  const struct {
    const wchar_t* child;  // the child's attributes; null: no child
    ByRule rules;
  } cases[] = {
      {nullptr, {{7, 8, 9}, {7, 8, 9}, false, {7, 8, 9}, false, false}},
      {L"<P/>", {{7, 8, 9}, {0, 0, 0}, false, {7, 8, 9}, false, true}},
      {LR"(<P Y="2"/>)", {{7, 2, 9}, {0, 2, 0}, false, {7, 2, 2}, true, true}},
      {LR"(<P X="1" Z="3"/>)", {{1, 8, 3}, {1, 0, 3}, false, {1, 1, 3}, true, true}},
      {LR"(<P X="" Y="2"/>)", {{0, 2, 9}, {0, 2, 0}, false, {0, 2, 2}, true, true}},
      {LR"(<P X="1" Y="2" Z="3" W="4"/>)", {{1, 2, 3}, {1, 2, 3}, true, {1, 2, 3}, true, true}},
      {LR"(<P Z="3" X="a" Y="2b"/>)", {{0, 2, 3}, {0, 2, 3}, true, {0, 2, 3}, true, true}},
      // Names are case-sensitive.
      {LR"(<P x="1" y="2" z="3"/>)", {{7, 8, 9}, {0, 0, 0}, false, {7, 8, 9}, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "child " << (c.child ? c.child : L"(missing)"));
    XMLNode node;
    ASSERT_TRUE(node.load(std::wstring(L"<N>") + (c.child ? c.child : L"") + L"</N>", 1));
    for (const IfMissing rule : kRules) {
      SCOPED_TRACE(ruleName(rule));
      D3DXVECTOR3 field(7, 8, 9);
      // axesOf(field) refers to the vector's own components, so the read writes straight into
      // field.
      EXPECT_EQ(readChildAxes(node, L"P", axesOf(field), rule), c.rules.sets(rule));
      EXPECT_EQ(std::vector<float>({field.x, field.y, field.z}), c.rules.expected(rule));
    }
  }
  // Two components read only "X" and "Y"; a quaternion reads "W" too.
  XMLNode node;
  ASSERT_TRUE(node.load(LR"(<N X="1" Y="2" Z="3" W="4"/>)", 1));
  D3DXVECTOR2 flat(7, 8);
  D3DXQUATERNION q(7, 8, 9, 10);
  // Passing under AllOrNothing shows which names are asked for: the vector of two is complete with
  // X and Y, and the quaternion needs all four.
  EXPECT_TRUE(readAxes(node, axesOf(flat), IfMissing::AllOrNothing));
  EXPECT_TRUE(readAxes(node, axesOf(q), IfMissing::AllOrNothing));
  EXPECT_EQ(flat, D3DXVECTOR2(1, 2));
  EXPECT_EQ(q, D3DXQUATERNION(1, 2, 3, 4));
}

TEST(XMLNodeReading, ReadHexColorTakesAARRGGBB) {
  // Alpha comes first in the text but last in D3DXCOLOR. FF0080FF splits into alpha FF, red 00,
  // green 80 and blue FF, giving 0, 128/255, 1, 1. Shorter text fills from the right: 80FF reads
  // as 000080FF, so alpha and red are 0. Text that is no hex number gives 0 in all four.
  const struct {
    const wchar_t* value;
    D3DXCOLOR colour;
  } cases[] = {
      {nullptr, D3DXCOLOR(0.5f, 0.5f, 0.5f, 0.5f)},
      {L"", D3DXCOLOR(0, 0, 0, 0)},
      {L"zz", D3DXCOLOR(0, 0, 0, 0)},
      {L"FF0080FF", D3DXCOLOR(0, 128 / 255.0f, 1, 1)},
      {L"ff000000", D3DXCOLOR(0, 0, 0, 1)},
      {L"80FF", D3DXCOLOR(0, 128 / 255.0f, 1, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << (c.value ? c.value : L"(missing)"));
    XMLNode node(L"N");
    if (c.value) {
      node.addAttribute(new XMLAttribute(L"C", c.value));
    }
    D3DXCOLOR colour(0.5f, 0.5f, 0.5f, 0.5f);
    float rgba[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(readHexColor(node, L"C", colour), c.value != nullptr);
    EXPECT_EQ(readHexColor(node, L"C", rgba), c.value != nullptr);
    for (int i = 0; i < 4; ++i) {
      // Compared with a small tolerance, since dividing by 255 may round differently. The two
      // overloads must agree exactly, and both are walked in the order red, green, blue, alpha.
      EXPECT_FLOAT_EQ((&colour.r)[i], (&c.colour.r)[i]) << i;
      EXPECT_EQ(rgba[i], (&colour.r)[i]) << i;
    }
  }
}

class XMLNodeReadingLogTest : public ::testing::Test {
 protected:
  // Gives the whole log so far; a test that wants one step's lines has to cut off what was there
  // before.
  std::string log() const { return logs_.log("logfile.log"); }

  testing_support::LogFolder logs_;
};

// A count above its limit is cut to it with a line naming the object, the
// key and both numbers; others pass unchanged and unlogged.
TEST_F(XMLNodeReadingLogTest, ReadAttributeAtMostCutsToTheLimitWithALogLine) {
  // The same text may be cut in one type and not in the other. "-5" is below the limit as an int
  // and passes, but as unsigned it wraps to 4294967296 - 5 = 4294967291 and is cut. "2147483648"
  // exceeds the limit in both, and the expected line shows the unsigned number.
  const struct {
    const wchar_t* value;
    int asInt;
    unsigned asUInt;
    const char* logged;  // empty: no line
  } cases[] = {
      {nullptr, 7, 7u, ""},
      {L"", 0, 0u, ""},
      {L"100", 100, 100u, ""},
      {L"101", 100, 100u, "Wood: ANZAHL 101 is cut to 100"},
      {L"-5", -5, 100u, "Wood: ANZAHL 4294967291 is cut to 100"},  // the unsigned wrap
      {L"2147483648", 100, 100u, "Wood: ANZAHL 2147483648 is cut to 100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << (c.value ? c.value : L"(missing)"));
    XMLNode node(L"N");
    if (c.value) {
      node.addAttribute(new XMLAttribute(L"ANZAHL", c.value));
    }
    // The log grows from row to row, so its length before the two reads marks where this row's
    // lines begin.
    const std::string before = log();
    int asInt = 7;
    unsigned asUInt = 7;
    EXPECT_EQ(readAttributeAtMost(node, L"ANZAHL", asInt, 100, L"Wood:"), c.value != nullptr);
    EXPECT_EQ(readAttributeAtMost(node, L"ANZAHL", asUInt, 100u, L"Wood:"), c.value != nullptr);
    EXPECT_EQ(asInt, c.asInt);
    EXPECT_EQ(asUInt, c.asUInt);
    const std::string logged = log().substr(before.size());
    // An empty expected text is found in any string, so this check says nothing for rows without a
    // line; the next one covers them by requiring that "cut" appears exactly when a line is
    // expected.
    EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    EXPECT_EQ(logged.find("cut") == std::string::npos, c.logged[0] == '\0') << logged;
  }
}

std::wstring idsOf(const XMLNode& node, const wchar_t* name) {
  std::wstring ids;
  for (const XMLNode& child : childrenNamed(node, name)) {
    // Each visited child must have an ID, since the attribute is dereferenced without a check.
    // Joining the IDs shows both the choice and the order in one string, such as "ace".
    ids += child.getAttribute(L"ID")->getValue();
  }
  return ids;
}

TEST(XMLNodeReading, ChildRangeGivesTheChildrenOfOneNameInOrder) {
  XMLNode mixed(L"ROOT");
  for (const wchar_t* id : {L"a", L"b", L"c", L"d", L"e"}) {
    // "b" and "d" are named Y and the others X, so the two names alternate and the range has to
    // skip children between matches.
    auto* child = new XMLNode(id[0] == L'b' || id[0] == L'd' ? L"Y" : L"X");
    child->addAttribute(new XMLAttribute(L"ID", id));
    mixed.addChild(child);
  }
  const XMLNode empty(L"EMPTY");
  // An empty name selects all children, and "x" selects none because names are case-sensitive. A
  // node without children gives an empty range for either kind of name.
  const struct {
    const XMLNode* node;
    const wchar_t* name;
    const wchar_t* ids;
  } cases[] = {
      {&mixed, L"X", L"ace"}, {&mixed, L"Y", L"bd"}, {&mixed, L"", L"abcde"}, {&mixed, L"x", L""},
      {&mixed, L"Z", L""},    {&empty, L"X", L""},   {&empty, L"", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.node->name << " \"" << c.name << "\"");
    EXPECT_EQ(idsOf(*c.node, c.name), c.ids);
    EXPECT_EQ(childrenNamed(*c.node, c.name).empty(), c.ids[0] == L'\0');
    // The same children, in the same order, as the lookup by index.
    std::vector<const XMLNode*> byIndex;
    // The index counts among the children of that name, not all of them: for Y, 0 is "b" and 1 is
    // "d".
    for (unsigned int i = 0; i < c.node->countChildren(c.name); ++i) {
      byIndex.push_back(c.node->getChild(c.name, static_cast<int>(i)));
    }
    std::vector<const XMLNode*> walked;
    for (const XMLNode& child : childrenNamed(*c.node, c.name)) {
      walked.push_back(&child);
    }
    // Pointers are compared, so the range has to give the very nodes of the tree and not copies of
    // them.
    EXPECT_EQ(walked, byIndex);
  }
}

}  // namespace
