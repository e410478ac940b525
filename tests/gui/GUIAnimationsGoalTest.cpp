/*
 * Checks how an animation goal is read from its node and how two goals are blended into a third. A
 * blend takes a start, a target, the live records and a time from 0 to 1; for each kind of record,
 * switches in the goals decide whether it is mixed, taken from one goal or left as the live state
 * has it. The tests set these switches and read the result.
 */
#include <cwchar>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUIAnimationsGoal.h>

namespace {

using gui_test::deviceTextures;
using gui_test::parse;
using Zelvo::GUIAnimationsGoal;
using Zelvo::GUIDrawOptions;
using Zelvo::GUILiveRecords;
using Zelvo::GUIOptions;
using Zelvo::GUIRect;

TEST(GUIAnimationsGoal, LoadsFromDefaultsWithItsRecords) {
  GUIAnimationsGoal goal;
  // Values other than the defaults, to show that load resets what the node does not mention: both
  // are back at 1.0 below.
  goal.speed = 9.0;
  goal.drawOptions.alpha = 0.1;
  // The first texture word sets textureMode and the second backgroundMode; the third changes
  // neither.
  goal.load(parse(L"<ANIMATION_GOAL NAME=\"AN\" INTERPOLATE_OPTIONS=\"0\""
                  L" INTERPOLATE_TEXTURES=\"START_GOAL STATIC_GOAL START_STATIC\">"
                  L"<GUIRECT><POS_TL X_OFF=\"5\"/></GUIRECT><OPTIONS VISIBLE=\"0\"/>"
                  L"<DRAWOPTIONS EBENE=\"3\"/><DRAWOPTIONS EBENE=\"4\"/></ANIMATION_GOAL>"),
            deviceTextures());
  EXPECT_EQ(goal.name, L"AN");
  EXPECT_DOUBLE_EQ(goal.speed, 1.0);
  EXPECT_DOUBLE_EQ(goal.drawOptions.alpha, 1.0);
  EXPECT_FALSE(goal.interpolateOptions);
  EXPECT_TRUE(goal.interpolateRects);
  EXPECT_EQ(goal.rectMode, GUIRect::kAllParts);
  EXPECT_EQ(goal.textureMode, GUIAnimationsGoal::kStartGoal);
  EXPECT_EQ(goal.backgroundMode, GUIAnimationsGoal::kStaticGoal);
  EXPECT_FLOAT_EQ(goal.rect.pos.offX, 5.0f);
  EXPECT_FALSE(goal.options.visible);
  EXPECT_EQ(goal.drawOptions.ebene, 3u);  // the first one only
}

// Words are applied from left to right as bits: POS is 1, SIZE 2, PARAM 4 and ALL 7. NONE clears
// what came before, so "ALL NONE SIZE" ends at 2. Unknown words add nothing, and a repeated POS
// stays 1.
TEST(GUIAnimationsGoal, RectModeWordsCombine) {
  const std::pair<const wchar_t*, int> cases[] = {
      {L"POS", 1},     {L"SIZE PARAM", 6}, {L"ALL NONE SIZE", 2},
      {L"NONE", 0},    {L"UNSINN", 0},     {L"ALL POS", 7},  // no carry into other bits
      {L"POS POS", 1},
  };
  for (const auto& [words, mode] : cases) {
    const GUIAnimationsGoal goal(
        parse(std::wstring(L"<G INTERPOLATE_GUIRECT_MODE=\"") + words + L"\"/>"), deviceTextures());
    EXPECT_EQ(goal.rectMode, mode) << std::string(words, words + wcslen(words));
  }
}

class GoalBlend : public ::testing::Test {
 protected:
  // The live values 55 and 77 occur in neither goal, so a result that holds them can only come
  // from the live rectangle.
  GoalBlend() {
    start.rect.pos = {0, 0, 0, 0};
    start.rect.size = {0, 0, 100, 100};
    target.rect.pos = {0, 0, 100, 200};
    target.rect.size = {0, 0, 300, 300};
    liveRect.pos = {0, 0, 55, 55};
    liveRect.size = {0, 0, 77, 77};
  }
  GUIAnimationsGoal blend(double t) {
    return GUIAnimationsGoal::interpolate(start, target, current,
                                          GUILiveRecords{liveRect, liveDraw, liveOptions}, t);
  }

  GUIAnimationsGoal start, target, current;
  GUIRect liveRect;
  GUIDrawOptions liveDraw;
  GUIOptions liveOptions;
};

TEST_F(GoalBlend, TheRectangleFollowsWhicheverGoalsControlIt) {
  struct Case {
    bool startControls;
    bool targetControls;
    float posX;  // at t = 0.5
  };
  // Halfway from 0 to 100 is 50 when both goals control the rectangle. With one in control its own
  // value is used unmixed, and with none the live 55.
  const Case cases[] = {{true, true, 50}, {true, false, 0}, {false, true, 100}, {false, false, 55}};
  for (const Case& c : cases) {
    start.interpolateRects = c.startControls;
    target.interpolateRects = c.targetControls;
    EXPECT_FLOAT_EQ(blend(0.5).rect.pos.offX, c.posX) << c.startControls << c.targetControls;
  }
}

TEST_F(GoalBlend, APositionOnlyBlendTakesTheSizeFromTheLiveRectangle) {
  // A quarter of the way from 0 to 200 gives the 50 below. A blended size would be 150, so 77
  // shows that the live one was kept.
  target.rectMode = GUIRect::kPartPosition;
  start.rectMode = GUIRect::kPartPosition;
  const GUIAnimationsGoal result = blend(0.25);
  EXPECT_FLOAT_EQ(result.rect.pos.offY, 50.0f);
  EXPECT_FLOAT_EQ(result.rect.size.offX, 77.0f);
}

TEST_F(GoalBlend, RecordsNotControlledComeFromTheOtherGoalOrTheLiveState) {
  start.drawOptions.alpha = 0.2;
  target.drawOptions.alpha = 0.6;
  liveDraw.alpha = 0.9;
  start.options.mouseMove = true;
  liveOptions.mouseMove = false;
  start.interpolateOptions = false;
  target.interpolateOptions = false;
  target.interpolateDrawOptions = false;
  const GUIAnimationsGoal result = blend(0.5);
  // Only the start still controls the draw options, so its 0.2 is used whole instead of the mean
  // 0.4. Neither goal controls the options, so the live false wins over the start's true.
  EXPECT_DOUBLE_EQ(result.drawOptions.alpha, 0.2);
  EXPECT_FALSE(result.options.mouseMove);
}

// Time 0 gives the target's speed of 2 and time 1 the start's 4, the reverse of the rectangle. The
// switch is on in the target and off in the start, so it behaves like 1 - t: 0.51 at t = 0.49 is
// on, 0.5 is off.
TEST_F(GoalBlend, SpeedAndSwitchesRunFromTheTargetBackToTheStart) {
  start.speed = 4.0;
  target.speed = 2.0;
  start.interpolateOptions = false;
  target.name = L"AUS";
  EXPECT_DOUBLE_EQ(blend(0.0).speed, 2.0);
  EXPECT_TRUE(blend(0.0).interpolateOptions);
  EXPECT_TRUE(blend(0.49).interpolateOptions);
  EXPECT_FALSE(blend(0.5).interpolateOptions);  // strictly above one half counts as on
  const GUIAnimationsGoal end = blend(1.0);
  EXPECT_DOUBLE_EQ(end.speed, 4.0);
  EXPECT_FALSE(end.interpolateOptions);
  EXPECT_TRUE(end.name.empty());
}

}  // namespace
