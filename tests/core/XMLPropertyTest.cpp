/*
 * Tests a text value that is read and written as numbers, hex or bool, and an attribute that pairs
 * such a value with a name. Tables set a text against the result of each getter, and setters
 * against constructors. The later tests cover writing as wide text and as UTF-16 bytes, and
 * reading from a token list, where the token's kind decides whether a read is accepted.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLAttribute.h>
#include <core/XMLProperty.h>

namespace {

using Zelvo::XMLAttribute;
using Zelvo::XMLProperty;
using Zelvo::XMLToken;
using Zelvo::XMLTokenList;

// Parsing stops at the first character that does not fit, so 12abc is 12 in decimal but 0x12abc in
// hex. In every row the bool is true exactly where the int is not 0, so the word true reads as
// false.
TEST(XMLProperty, TypedGettersReadBadValuesAsTheRuntimeWould) {
  // Values out of range go to the nearest limit: 4294967296 gives 2147483647 as int and 4294967295
  // as unsigned. A negative text read as unsigned wraps while its digits fit, so -2147483649 gives
  // 4294967296 - 2147483649 = 2147483647.
  const struct {
    const wchar_t* value;
    int asInt;
    unsigned asUInt;
    unsigned asHex;
    bool asBool;
    double asDouble;
  } cases[] = {
      {L"12abc", 12, 12, 0x12abc, true, 12},
      {L"abc", 0, 0, 0xabc, false, 0},
      {L"", 0, 0, 0, false, 0},
      {L"true", 0, 0, 0, false, 0},
      {L"1", 1, 1, 1, true, 1},
      {L" 1", 1, 1, 1, true, 1},
      {L"2", 2, 2, 2, true, 2},
      {L"-1", -1, 4294967295u, 4294967295u, true, -1},
      {L"ff", 0, 0, 255, false, 0},
      {L"FF", 0, 0, 255, false, 0},
      {L"0xff", 0, 0, 255, false, 0},
      {L"1,5", 1, 1, 1, true, 1},
      {L"2.5e1", 2, 2, 2, true, 25},
      {L"4294967296", 2147483647, 4294967295u, 4294967295u, true, 4294967296.0},
      {L"-2147483649", -2147483647 - 1, 2147483647u, 4294967295u, true, -2147483649.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value \"" << c.value << "\"");
    const XMLProperty property(c.value);
    EXPECT_EQ(property.getInt(), c.asInt);
    EXPECT_EQ(property.getUInt(), c.asUInt);
    EXPECT_EQ(property.getHex(), c.asHex);
    EXPECT_EQ(property.getBool(), c.asBool);
    EXPECT_EQ(property.getDouble(), c.asDouble);
    EXPECT_EQ(property.getFloat(), static_cast<float>(c.asDouble));
  }
}

// Base 0 goes by the prefix, so 0x1f is 31 and 017 is octal, 15. Bases 1 and 37 lie outside the
// range and give 0.
TEST(XMLProperty, UIntInBaseTakesBasesTwoToThirtySixAndZero) {
  const struct {
    const wchar_t* value;
    int base;
    unsigned expected;
  } cases[] = {
      {L"101", 2, 5}, {L"0x1f", 0, 31}, {L"017", 0, 15},         {L"z", 36, 35},
      {L"12", 1, 0},  {L"12", 37, 0},   {L"-1", 8, 4294967295u},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XMLProperty(c.value).getUIntInBase(c.base), c.expected) << c.value << " " << c.base;
  }
}

// 1e39 fits a double but passes the float limit of about 3.4e38, and C++ leaves such a narrowing
// cast undefined, so the range has to be handled before it.
TEST(XMLProperty, FloatBeyondItsRangeIsInfiniteNotUndefined) {
  EXPECT_EQ(XMLProperty(L"1e39").getFloat(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(XMLProperty(L"-1e300").getFloat(), -std::numeric_limits<float>::infinity());
}

TEST(XMLProperty, SettersAndConstructorsWriteTheSameText) {
  // Floating values follow the six-digit general format, so 0.1f gives 0.1 and 1e6 takes the
  // exponent form. setHex writes the 32-bit pattern, so -1 gives eight f digits.
  const struct {
    std::function<void(XMLProperty&)> set;
    XMLProperty constructed;
    const wchar_t* expected;
  } cases[] = {
      {[](XMLProperty& p) { p.setInt(-42); }, XMLProperty(-42), L"-42"},
      {[](XMLProperty& p) { p.setUInt(4294967295u); }, XMLProperty(4294967295u), L"4294967295"},
      {[](XMLProperty& p) { p.setBool(true); }, XMLProperty(true), L"1"},
      {[](XMLProperty& p) { p.setBool(false); }, XMLProperty(false), L"0"},
      {[](XMLProperty& p) { p.setFloat(0.5f); }, XMLProperty(0.5f), L"0.5"},
      {[](XMLProperty& p) { p.setFloat(0.1f); }, XMLProperty(0.1f), L"0.1"},
      {[](XMLProperty& p) { p.setDouble(100.0); }, XMLProperty(100.0), L"100"},
      {[](XMLProperty& p) { p.setDouble(1e6); }, XMLProperty(1e6), L"1e+06"},
      {[](XMLProperty& p) { p.setHex(-1); }, XMLProperty(L"ffffffff"), L"ffffffff"},
      {[](XMLProperty& p) { p.setHex(255); }, XMLProperty(L"ff"), L"ff"},
  };
  for (const auto& c : cases) {
    XMLProperty property(L"old value");
    c.set(property);
    EXPECT_EQ(property.getValue(), c.expected);
    EXPECT_EQ(c.constructed.getValue(), c.expected);
  }
}

// A wide literal is a pointer, which C++ would rather convert to bool than to a string class, so
// without an overload for it the value would be 1.
TEST(XMLAttribute, TextLiteralValuesStayText) {
  EXPECT_EQ(XMLAttribute(L"N", L"text").getValue(), L"text");
  EXPECT_EQ(XMLAttribute(L"N", true).getValue(), L"1");
  EXPECT_EQ(XMLAttribute(L"N", 7u).getValue(), L"7");
  EXPECT_EQ(XMLAttribute(L"N", 2.5f).getValue(), L"2.5");
  EXPECT_EQ(XMLAttribute(L"N").getValue(), L"");
  EXPECT_EQ(XMLProperty(L"text").getValue(), L"text");
}

TEST(XMLProperty, TextFormsAreWrittenWithoutEscapes) {
  const XMLProperty text(L"a \"b\" |c|");
  const XMLAttribute attribute(L"NAME", L"x y");
  EXPECT_EQ(text.toString(), L"\"|a \"b\" |c||\"");
  EXPECT_EQ(attribute.toString(), L"NAME=\"x y\"");

  std::wostringstream wide;
  EXPECT_TRUE(attribute.write(wide));
  EXPECT_TRUE(text.write(wide));
  EXPECT_EQ(wide.str(), attribute.toString() + text.toString());

  std::ostringstream bytes;
  EXPECT_TRUE(XMLAttribute(L"\u00e4", L"\U0001F600").writeUTF16(bytes));
  // Six units of two bytes, low byte first; U+1F600 becomes the pair D83D DE00. The length is
  // given because the literal holds zero bytes that would otherwise end the string.
  EXPECT_EQ(bytes.str(), std::string("\xe4\0=\0\"\0\x3d\xd8\x00\xde\"\0", 12));
}

TEST(XMLProperty, ReadTakesOnlyItsOwnKindOfToken) {
  const XMLTokenList tokens = {{L"free text", XMLToken::kFreeText},
                               {L"NAME=\"v\"", XMLToken::kAttribute}};
  XMLProperty property(L"kept");
  // Index 1 holds an attribute and 5 lies past the two tokens; both reads fail and leave the value
  // alone.
  std::size_t index = 1;
  EXPECT_FALSE(property.read(tokens, index));
  index = 5;
  EXPECT_FALSE(property.read(tokens, index));
  EXPECT_EQ(property.getValue(), L"kept");
  index = 0;
  EXPECT_TRUE(property.read(tokens, index));
  EXPECT_EQ(property.getValue(), L"free text");
  // The index stays on the token taken, so the caller must step on.
  EXPECT_EQ(index, 0u);

  XMLAttribute attribute(L"");
  EXPECT_FALSE(attribute.read(tokens, index));
}

// The first equals sign splits the token, so a later one stays in the value. Spaces around the
// name go, but a tab stays. At most one quote is dropped at each end, even when the other end has
// none.
TEST(XMLAttribute, ReadTrimsTheNameAndStripsOneQuotePair) {
  const struct {
    const wchar_t* token;
    const wchar_t* name;
    const wchar_t* value;
  } cases[] = {
      {L"NAME=\"v\"", L"NAME", L"v"},   {L"  NAME  =\"a b=c\"", L"NAME", L"a b=c"},
      {L"A=\"\"", L"A", L""},           {L"A=\"", L"A", L""},
      {L"A=\"x", L"A", L"x"},           {L"A=x\"", L"A", L"x"},
      {L"A=\"\"x\"\"", L"A", L"\"x\""}, {L"\tA=\"1\"", L"\tA", L"1"},
      {L"NOEQUALS", L"NOEQUALS", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "token " << c.token);
    const XMLTokenList tokens = {{c.token, XMLToken::kAttribute}};
    std::size_t index = 0;
    XMLAttribute attribute(L"old");
    EXPECT_TRUE(attribute.read(tokens, index));
    EXPECT_EQ(attribute.name, c.name);
    EXPECT_EQ(attribute.getValue(), c.value);
  }
}

}  // namespace
