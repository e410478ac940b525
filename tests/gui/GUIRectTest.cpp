/*
 * Checks how a rectangle made of parent shares plus pixel offsets is read from a node, turned into
 * screen edges and blended between two others. Node text goes through parse into load, which fills
 * position, size, anchor and aspect values; calcScreenRect and getEffectiveSize work from those
 * fields, so the later tests set them directly. Two tables hold inputs next to expected results,
 * and a fresh rectangle serves every row, so no row depends on the one before it.
 */
#include <cmath>
#include <cwchar>
#include <string>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUIRect.h>
#include <tests/core/LogFolder.h>

namespace {

using gui_test::parse;
using Zelvo::FloatRect;
using Zelvo::GUIRect;
using Zelvo::GUIRectParams;

// Compares with float tolerance, because values such as 1/3 come out of a division.
void expectParams(const GUIRectParams& actual, const GUIRectParams& expected) {
  EXPECT_FLOAT_EQ(actual.relX, expected.relX);
  EXPECT_FLOAT_EQ(actual.relY, expected.relY);
  EXPECT_FLOAT_EQ(actual.offX, expected.offX);
  EXPECT_FLOAT_EQ(actual.offY, expected.offY);
}

TEST(GUIRectParams, ReadsNumbersAndFractions) {
  GUIRectParams params(9, 9, 9, 9);  // loading starts from zero
  // Two numbers are read as a fraction: "1 3" gives 1/3 and "-1 4" gives -0.25. Y_REL is absent
  // and must drop from 9 to 0.
  params.load(parse(L"<P X_REL=\"1 3\" X_OFF=\"10\" Y_OFF=\"-1 4\"/>"));
  expectParams(params, {1.0f / 3.0f, 0.0f, 10.0f, -0.25f});
}

// Edges at infinity or NaN would leave the mouse tests without a defined
// result: such a value is logged and read as 0.
TEST(GUIRectParams, ValuesThatAreNoFiniteNumberReadAsZero) {
  testing_support::LogFolder folder;
  // A zero divisor gives infinity or NaN; 1e39 is beyond the float range, and so is 1 divided by
  // 1e-39. X_REL stays 0.5, so one bad attribute does not spoil its neighbours.
  for (const wchar_t* value : {L"1 0", L"0 0", L"-1 0", L"1e39", L"1 1e-39"}) {
    SCOPED_TRACE(std::string(value, value + std::wcslen(value)));
    GUIRectParams params;
    params.load(parse(std::wstring(L"<P X_REL=\"0.5\" X_OFF=\"") + value + L"\"/>"));
    expectParams(params, {0.5f, 0.0f, 0.0f, 0.0f});
  }
  EXPECT_NE(
      folder.log("logfile.log").find("GUIRectParams::load: X_OFF=\"1 0\" is not a finite number"),
      std::string::npos);
}

struct RectCase {
  const char* what;
  const wchar_t* node;
  GUIRectParams pos;
  GUIRectParams size;
  // In the cases this is a horizontal part (8 left, 16 centre, 32 right) plus a vertical one (1
  // top, 2 centre, 4 bottom), so 36 is bottom-right.
  std::uint32_t anchor;
};

// The rectangle before loading: what the cases that leave it alone keep.
const GUIRectParams kOldPos(0.1f, 0.2f, 3, 4);
const GUIRectParams kOldSize(0.5f, 0.6f, 7, 8);

// Two different points on an axis fix the size: bottom 100 and centre 80 are half a height apart,
// so the height is 2 * 20 = 40 and the top 60. Where both name the same point on an axis, the old
// size there stays. With a SIZE, the position moves back from a right or bottom point by the full
// extent, from a centre by half.
const RectCase kRectCases[] = {
    {"two corners",
     L"<R><POS_TL X_OFF=\"10\" Y_OFF=\"20\"/>"
     L"<POS_BR X_REL=\"1\" X_OFF=\"-10\" Y_REL=\"1\" Y_OFF=\"-20\"/></R>",
     {0, 0, 10, 20},
     {1, 1, -20, -40},
     36},
    {"centre and size",
     L"<R><POS_CC X_REL=\"0.5\" Y_REL=\"0.5\"/><SIZE X_OFF=\"100\" Y_OFF=\"50\"/></R>",
     {0.5f, 0.5f, -50, -25},
     {0, 0, 100, 50},
     18},
    {"bottom-right and size",
     L"<R><POS_RB X_REL=\"1\" Y_REL=\"1\"/><SIZE X_OFF=\"40\" Y_OFF=\"30\"/></R>",
     {1, 1, -40, -30},
     {0, 0, 40, 30},
     36},
    {"top-centre to centre",
     L"<R><POS_CT X_REL=\"0.5\"/><POS_CC X_REL=\"0.5\" Y_OFF=\"10\"/></R>",
     // Horizontally both are centres: the width stays.
     {0.25f, 0, -3.5f, 0},
     {0.5f, 0, 7, 20},
     18},
    {"bottom to centre",
     L"<R><POS_BL Y_OFF=\"100\"/><POS_CL Y_OFF=\"80\"/></R>",
     {0, 0, 0, 60},
     {0.5f, 0, 7, 40},
     10},
    {"aspect rule first",
     L"<R><PARAMS X_REL=\"2\"/><POS_TR X_REL=\"1\"/><SIZE X_OFF=\"5\" Y_OFF=\"6\"/></R>",
     {1, 0, -5, 0},
     {0, 0, 5, 6},
     33},
    {"size before the corner", L"<R><SIZE X_OFF=\"5\"/><POS_BR X_OFF=\"9\"/></R>", kOldPos,
     kOldSize, 36},
    {"no children", L"<R/>", {}, {}, 17},
    {"unknown name keeps the slot's anchor",
     L"<R><ECKE X_OFF=\"4\"/><SIZE X_OFF=\"8\"/></R>",
     {0, 0, 4, 0},
     {0, 0, 8, 0},
     9},
};

TEST(GUIRect, LoadsPositionAndSizeFromTwoPlacements) {
  for (const RectCase& c : kRectCases) {
    SCOPED_TRACE(c.what);
    GUIRect rect;
    rect.pos = kOldPos;
    rect.size = kOldSize;
    rect.anchor = 17;
    rect.load(parse(c.node));
    expectParams(rect.pos, c.pos);
    expectParams(rect.size, c.size);
    EXPECT_EQ(rect.anchor, c.anchor);
  }
}

TEST(GUIRect, ReadsAspectSwitchesAndIgnoresAThirdPlacement) {
  GUIRect rect;
  rect.modeY = 1;
  rect.load(
      parse(L"<R PARAMS_X=\"AS_VERH\"><PARAMS X_REL=\"2\" X_OFF=\"1\"/>"
            L"<POS_TL X_OFF=\"1\"/><POS_BR X_OFF=\"11\" Y_OFF=\"5\"/><POS_CC X_OFF=\"999\"/></R>"));
  EXPECT_EQ(rect.modeX, 1);
  EXPECT_EQ(rect.modeY, 1);  // absent: kept
  expectParams(rect.aspect, {2, 0, 1, 0});
  expectParams(rect.pos, {0, 0, 1, 0});
  expectParams(rect.size, {0, 0, 10, 5});
  // Taken from the second placement, POS_BR; the ignored POS_CC would have given 18.
  EXPECT_EQ(rect.anchor, 36u);

  // Upper and lower case count: a value that is present but not recognised switches the rule off,
  // while an absent attribute keeps it.
  rect.load(parse(L"<R PARAMS_X=\"as_verh\"/>"));
  EXPECT_EQ(rect.modeX, 0);
}

struct ScreenCase {
  const char* what;
  std::int32_t modeX;
  std::int32_t modeY;
  std::uint32_t anchor;
  GUIRectParams pos;
  GUIRectParams size;
  GUIRectParams aspect;
  FloatRect expected;
};

// Parent: 400 x 300 at (100, 50).
const FloatRect kParent(100, 50, 500, 350);

// The aspect offset is added before multiplying: (100 + 10) * 2 = 220 wide, centred on the old
// middle at 125, hence 15 to 235. With both rules on, the height follows the width already
// changed: 0.5 * 200 = 100, where the old width would give 25. Reversed edges meet half-way: 100
// and 50 become 75.
const ScreenCase kScreenCases[] = {
    {"relative and pixels",
     0,
     0,
     9,
     {0.5f, 0, 10, 20},
     {0.25f, 1, 0, -40},
     {},
     {310, 70, 410, 330}},
    {"width by height, left", 1, 0, 9, {}, {0, 0, 50, 100}, {2, 0, 0, 0}, {100, 50, 300, 150}},
    {"width by height, right", 1, 0, 33, {}, {0, 0, 50, 100}, {2, 0, 0, 0}, {-50, 50, 150, 150}},
    {"width by height, centred", 1, 0, 17, {}, {0, 0, 50, 100}, {2, 0, 10, 0}, {15, 50, 235, 150}},
    {"height by the new width",
     1,
     1,
     12,
     {},
     {0, 0, 50, 100},
     {2, 0.5f, 0, 0},
     {100, 50, 300, 150}},
    {"reversed width collapses", 0, 0, 9, {}, {0, 0, -50, 10}, {}, {75, 50, 75, 60}},
    {"reversed height collapses", 0, 0, 9, {}, {0, 0, 10, -20}, {}, {100, 40, 110, 40}},
};

TEST(GUIRect, ComputesTheScreenRectangle) {
  for (const ScreenCase& c : kScreenCases) {
    SCOPED_TRACE(c.what);
    GUIRect rect;
    rect.modeX = c.modeX;
    rect.modeY = c.modeY;
    rect.anchor = c.anchor;
    rect.pos = c.pos;
    rect.size = c.size;
    rect.aspect = c.aspect;
    gui_test::expectRect(rect.calcScreenRect(kParent), c.expected);
  }
}

TEST(GUIRect, EffectiveSizeAddsWhatTheAspectRulesChange) {
  GUIRect rect;
  rect.size = {0.5f, 0, 0, 100};
  expectParams(rect.getEffectiveSize(kParent), rect.size);
  rect.modeX = 1;
  rect.aspect = {1.5f, 0, 0, 0};
  // 200 wide by the size, 150 by the rule; the collapse step plays no part.
  expectParams(rect.getEffectiveSize(kParent), {0.5f, 0, -50, 100});
  // The rule gives 1.5 * -30 = -45 against a width of 0, and the negative result is kept.
  rect.size = {0, 0, 0, -30};
  expectParams(rect.getEffectiveSize(kParent), {0, 0, -45, -30});
}

TEST(GUIRect, InterpolatesTheChosenPartsOverTheLiveRectangle) {
  GUIRect start;
  start.pos = {0, 0, 0, 0};
  start.size = {0, 0, 100, 100};
  start.aspect = {1, 1, 0, 0};
  start.anchor = 9;
  GUIRect target;
  target.pos = {1, 1, 20, 40};
  target.size = {0, 0, 200, 300};
  target.aspect = {3, 3, 0, 0};
  target.anchor = 36;
  target.modeX = 1;
  // The sevens match neither end nor a blend checked below, so a part taken from the wrong
  // rectangle shows.
  GUIRect live;
  live.pos = {0, 0, 7, 7};
  live.size = {0, 0, 7, 7};
  live.aspect = {7, 7, 7, 7};

  const GUIRect quarter = GUIRect::interpolate(start, target, live, 0.25, GUIRect::kPartPosition);
  expectParams(quarter.pos, {0.25f, 0.25f, 5, 10});
  expectParams(quarter.size, live.size);
  expectParams(quarter.aspect, live.aspect);
  EXPECT_EQ(quarter.anchor, 9u);
  EXPECT_EQ(quarter.modeX, 0);

  // Exactly 0.5 already takes the target's anchor, though the position is not among the chosen
  // parts.
  const GUIRect half =
      GUIRect::interpolate(start, target, live, 0.5, GUIRect::kPartSize | GUIRect::kPartAspect);
  expectParams(half.pos, live.pos);
  expectParams(half.size, {0, 0, 150, 200});
  expectParams(half.aspect, {2, 2, 0, 0});
  EXPECT_EQ(half.anchor, 36u);  // the switches jump at half-way
  EXPECT_EQ(half.modeX, 1);
}

}  // namespace
