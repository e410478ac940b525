/*
 * Pins how the 32-bit word of a FlagSet changes when it is loaded, merged and edited by bit
 * number.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include <terrain/splines/FlagSet.h>
#include <tests/terrain/splines/SplineTestSupport.h>

namespace {

TEST(FlagSet, LoadSetsThenClearsListedBitsModulo32) {
  struct Case {
    std::uint32_t before;
    const wchar_t* node;
    std::uint32_t after;
  };
  // 35 wraps to bit 3, so bits 0 and 3 give 0x9. Bit 2 in both lists ends clear, as UNSET comes
  // last. The word zwei counts as 0, and -1 wraps to bit 31.
  const Case cases[] = {
      {0x5, LR"(<FLAG/>)", 0x5},
      {0x0, LR"(<FLAG><SET>"|0|" "|3|" "|35|"</SET></FLAG>)", 0x9},
      {0x0, LR"(<FLAG><SET>"|2|"</SET><UNSET>"|2|"</UNSET></FLAG>)", 0x0},
      {0x13, LR"(<FLAG><UNSET>"|4|"</UNSET></FLAG>)", 0x3},
      {0x0, LR"(<FLAG><SET>"|zwei|"</SET></FLAG>)", 0x1},
      {0x0, LR"(<FLAG><SET>"|-1|"</SET></FLAG>)", 0x80000000u},
  };
  for (const Case& c : cases) {
    Zelvo::FlagSet flags;
    flags.assign(c.before).load(spline_test::parseNode(c.node));
    EXPECT_EQ(flags.getWord(), c.after) << c.node;
  }
}

TEST(FlagSet, MergeAddsOrKeepsAndBitNumbersWrap) {
  Zelvo::FlagSet flags;
  flags.assign(0x4).merge(0x3, true);
  EXPECT_EQ(flags.getWord(), 0x7u);
  flags.merge(0x3, false);
  EXPECT_EQ(flags.getWord(), 0x3u);
  flags.merge(0x0, false);
  EXPECT_EQ(flags.getWord(), 0x0u);

  flags.assign(0x4);
  // 34 wraps to bit 2, which is set; -1 wraps to bit 31, which is not.
  EXPECT_TRUE(flags.test(34));
  EXPECT_FALSE(flags.test(-1));
  EXPECT_EQ(flags.setBit(32, true).getWord(), 0x5u);
  EXPECT_EQ(flags.setBit(2, false).getWord(), 0x1u);
  EXPECT_EQ(flags.clear().getWord(), 0x0u);
}

}  // namespace
