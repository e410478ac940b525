#include <input/KeyState.h>
#include <input/TastaturLayout.h>

#include <gtest/gtest.h>

namespace {

constexpr unsigned char kKey = 0x10;
constexpr unsigned char kLeftShift = 0x2A;
constexpr unsigned char kRightShift = 0x36;
constexpr unsigned char kRightAlt = 0xB8;

TEST(TastaturLayout, TypesTheCharacterOfTheShiftState) {
  Zelvo::TastaturLayout layout;
  layout.setKey(kKey, {Zelvo::TastaturLayout::KT_LETTER, L'q', L'Q', L'@'});
  struct Case {
    const char* name;
    unsigned char held;  // 0: none
    bool withKeys;
    wchar_t expected;
  };
  const Case cases[] = {
      {"no keyboard state", kLeftShift, false, L'q'}, {"nothing held", 0, true, L'q'},
      {"left shift", kLeftShift, true, L'Q'},         {"right shift", kRightShift, true, L'Q'},
      {"right alt", kRightAlt, true, L'@'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zelvo::KeyState keys;
    if (c.held)
      keys.keys[c.held] = 0x80;
    wchar_t typed = 0;
    EXPECT_TRUE(layout.getChar(kKey, typed, c.withKeys ? &keys : nullptr));
    EXPECT_EQ(typed, c.expected);
  }
  // Shift wins over AltGr; a key without a character types nothing.
  Zelvo::KeyState both;
  both.keys[kLeftShift] = both.keys[kRightAlt] = 0x80;
  wchar_t typed = 0;
  EXPECT_TRUE(layout.getChar(kKey, typed, &both));
  EXPECT_EQ(typed, L'Q');
  EXPECT_FALSE(layout.getChar(0x11, typed, nullptr));
  EXPECT_EQ(layout.getKeyType(0x11), Zelvo::TastaturLayout::KT_REST);
}

}  // namespace
