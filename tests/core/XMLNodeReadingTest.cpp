#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNodeReading.h>

namespace {

using Zelvo::childrenNamed;
using Zelvo::readAttribute;
using Zelvo::readAttributePair;
using Zelvo::readBOOLAttribute;
using Zelvo::readSignedAttribute;
using Zelvo::XMLAttribute;
using Zelvo::XMLNode;

// Every field type read from one attribute "V" (none when `value` is null).
// The fields start at values no case produces, so a missing attribute shows
// as an untouched field.
TEST(XMLNodeReading, ReadAttributeSetsEachTypeOrLeavesTheFieldAlone) {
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

    bool asBool = true;
    BOOL asBOOL = 7;
    int asInt = 7;
    unsigned asUInt = 7;
    std::uint32_t asSigned = 7;
    float asFloat = 7.5f;
    double asDouble = 7.5;
    std::wstring asText = L"kept";
    EXPECT_EQ(readAttribute(node, L"V", asBool), found);
    EXPECT_EQ(readBOOLAttribute(node, L"V", asBOOL), found);
    EXPECT_EQ(readAttribute(node, L"V", asInt), found);
    EXPECT_EQ(readAttribute(node, L"V", asUInt), found);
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

std::wstring idsOf(const XMLNode& node, const wchar_t* name) {
  std::wstring ids;
  for (const XMLNode& child : childrenNamed(node, name)) {
    ids += child.getAttribute(L"ID")->getValue();
  }
  return ids;
}

TEST(XMLNodeReading, ChildRangeGivesTheChildrenOfOneNameInOrder) {
  XMLNode mixed(L"ROOT");
  for (const wchar_t* id : {L"a", L"b", L"c", L"d", L"e"}) {
    auto* child = new XMLNode(id[0] == L'b' || id[0] == L'd' ? L"Y" : L"X");
    child->addAttribute(new XMLAttribute(L"ID", id));
    mixed.addChild(child);
  }
  const XMLNode empty(L"EMPTY");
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
    for (unsigned int i = 0; i < c.node->countChildren(c.name); ++i) {
      byIndex.push_back(c.node->getChild(c.name, static_cast<int>(i)));
    }
    std::vector<const XMLNode*> walked;
    for (const XMLNode& child : childrenNamed(*c.node, c.name)) {
      walked.push_back(&child);
    }
    EXPECT_EQ(walked, byIndex);
  }
}

}  // namespace
