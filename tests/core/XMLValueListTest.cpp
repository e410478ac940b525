/*
 * Tests the round trip between an attribute's text and its list of items: a separator character
 * splits the text, items are read or changed through the list, and the attribute then holds them
 * joined again. The list lives in an inner block, and the attribute is read only after that block
 * has closed.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLAttribute.h>
#include <core/XMLValueList.h>

namespace {

using Zelvo::XMLAttribute;
using Zelvo::XMLProperty;
using Zelvo::XMLValueList;

std::vector<std::wstring> itemsOf(const XMLValueList& list) {
  std::vector<std::wstring> items;
  // The bound matters: get() gives null at index size(), and the result is dereferenced here.
  for (unsigned i = 0; i < list.size(); ++i) {
    items.push_back(list.get(i)->getValue());
  }
  return items;
}

TEST(XMLValueList, SplitsAtRunsOfSeparatorsAndWritesTheValueBackTidied) {
  // Only the given separator splits, so the tab in "20\t30" stays inside one item.
  const struct {
    const wchar_t* value;
    std::vector<std::wstring> items;
    const wchar_t* after;
  } cases[] = {
      {L"  a   b ", {L"a", L"b"}, L"a b"},
      {L"", {}, L""},
      {L"   ", {}, L""},
      {L"a", {L"a"}, L"a"},
      {L"10 20\t30", {L"10", L"20\t30"}, L"10 20\t30"},
      {L" \u00e9  \u00ff ", {L"\u00e9", L"\u00ff"}, L"\u00e9 \u00ff"},
      {L"\u20ac  x\u0100", {L"\u20ac", L"x\u0100"}, L"\u20ac x\u0100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value \"" << c.value << "\"");
    XMLAttribute attribute(L"LIST", c.value);
    {
      const XMLValueList list = attribute.getValueList(L' ');
      EXPECT_EQ(itemsOf(list), c.items);
    }
    EXPECT_EQ(attribute.getValue(), c.after);
  }
}

TEST(XMLValueList, ChangesMadeThroughTheListReachTheAttribute) {
  XMLAttribute attribute(L"LIST", L"a b");
  {
    XMLValueList list = attribute.getValueList(L' ');
    list.insert(new XMLProperty(L"y"), 0);
    // With y in front, index 2 is the former b: y a b becomes y a x.
    list.get(2)->setValue(L"x");
    list.insert(new XMLProperty(L"z"), 3);
    // An index past the end appends: w follows z as the fifth item.
    list.insert(new XMLProperty(L"w"), 99);
    // A null item is ignored, so the size stays 5.
    list.insert(nullptr, 0);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list.get(5), nullptr);
  }
  EXPECT_EQ(attribute.getValue(), L"y a x z w");
}

TEST(XMLValueList, EmptiedItemsKeepTheirSeparators) {
  XMLAttribute attribute(L"LIST", L"a,b,c");
  {
    XMLValueList list = attribute.getValueList(L',');
    // Emptying an item does not remove it, unlike the empty stretches dropped when splitting.
    list.get(1)->setValue(L"");
  }
  EXPECT_EQ(attribute.getValue(), L"a,,c");
}

}  // namespace
