// Goal blending as a window runs it through its state.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUIWindowState.h>

namespace {

using gui_test::StateWindow;
using GoalEvents = std::vector<std::wstring>;

// Shown at x 0 by default, "AUS" moves it to x 100 and hides and disables
// it, "SCHNELL" blends at speed 2, "STEHT" at speed 0.
const wchar_t* const kWindow =
    L"<WINDOW NAME=\"W\"><WINDOW_PARAMS>"
    L"<ANIMATION_GOAL NAME=\"AUS\"><GUIRECT><POS_TL X_OFF=\"100\"/><SIZE X_OFF=\"10\"/></GUIRECT>"
    L"<OPTIONS VISIBLE=\"0\" ENABLED=\"0\"/></ANIMATION_GOAL>"
    L"<ANIMATION_GOAL NAME=\"SCHNELL\" SPEED=\"2\"><GUIRECT><POS_TL X_OFF=\"40\"/></GUIRECT>"
    L"</ANIMATION_GOAL>"
    L"<ANIMATION_GOAL NAME=\"STEHT\" SPEED=\"0\"/>"
    L"</WINDOW_PARAMS></WINDOW>";

// One StateWindow plays both parts: it holds the state that blends, and it is passed to the
// state's calls to record the events and layouts they cause.
class WindowGoals : public ::testing::Test {
 protected:
  WindowGoals() { window.build(kWindow); }
  // Stands in for a frame. Progress grows by dt times the blend rate, so at rate 1 the steps add
  // up directly to the progress.
  void step(double dt) { window.state.updateBlend(dt, window); }
  float x() const { return window.state.rect.pos.offX; }

  StateWindow window;
};

// SCHNELL has speed 2, so 0.125 gives progress 0.25 and x = 0.25 * 40 = 10, and another 0.25 gives
// 0.75 and x = 30. The third step would reach 1.25 and is clamped to 1, which puts x at exactly
// 40.
TEST_F(WindowGoals, ABlendRunsInUpdateStepsAndEndsOnceClampedAtOne) {
  window.state.blendToGoal(L"SCHNELL", 1.0, window);
  EXPECT_EQ(window.events, (GoalEvents{L"started:SCHNELL@0.000000"}));
  EXPECT_EQ(window.state.targetGoal.name, L"SCHNELL");
  // Taken after the start, so that the steps alone are counted: three that move the window, and
  // none for the fourth, which comes after the end.
  const int layouts = window.layouts;
  step(0.125);
  EXPECT_FLOAT_EQ(x(), 10.0f);
  step(0.25);
  EXPECT_FLOAT_EQ(x(), 30.0f);
  EXPECT_EQ(window.events.size(), 1u);
  step(0.25);  // crosses the end
  EXPECT_DOUBLE_EQ(window.state.blendProgress, 1.0);
  EXPECT_FLOAT_EQ(x(), 40.0f);
  EXPECT_EQ(window.events.back(), L"reached:@1.000000");  // the blended goal has no name
  step(0.25);
  EXPECT_EQ(window.events.size(), 2u);
  EXPECT_EQ(window.layouts, layouts + 3);
  EXPECT_EQ(window.held(), 0);
}

// The target's name is remembered beyond the end of the blend, and a request for that same name is
// dropped. Setting a goal directly adds two events and forgets the name, so the following request
// starts a new blend.
TEST_F(WindowGoals, AskingForTheSameGoalAgainDoesNothingUntilSetDirectly) {
  window.state.blendToGoal(L"AUS", 1.0, window);
  step(2.0);
  window.state.blendToGoal(L"AUS", 1.0, window);  // ended already: still nothing
  EXPECT_EQ(window.events.size(), 2u);

  window.state.setToGoal(L"AUS", window);
  EXPECT_EQ(window.events.size(), 4u);
  window.state.blendToGoal(L"AUS", 1.0, window);
  EXPECT_EQ(window.events.back(), L"started:AUS@0.000000");
}

// The rate is the goal's speed times the factor, so either one being zero is enough: AUS has
// factor 0, STEHT has speed 0. Both events come from the call itself, with progress already at 1
// and without waiting for an update.
TEST_F(WindowGoals, AZeroRatePutsTheWindowThereAtOnce) {
  for (const auto& [name, factor] : {std::pair{L"AUS", 0.0}, std::pair{L"STEHT", 1.0}}) {
    window.events.clear();
    window.state.blendToGoal(name, factor, window);
    EXPECT_EQ(window.events, (GoalEvents{L"started:@1.000000", L"reached:@1.000000"})) << name;
    EXPECT_FALSE(window.state.isBlending());
  }
  EXPECT_EQ(window.held(), 0);
}

// Starts from x 100, so that arriving at 0 shows a real move to the default goal and not a request
// that was ignored.
TEST_F(WindowGoals, AnUnknownNameBlendsToTheDefaultGoal) {
  window.state.setToGoal(L"AUS", window);
  EXPECT_FLOAT_EQ(x(), 100.0f);
  EXPECT_FALSE(window.state.hasGoal(L"GIBTSNICHT"));
  window.state.blendToGoal(L"GIBTSNICHT", 1.0, window);
  step(1.0);
  EXPECT_FLOAT_EQ(x(), 0.0f);
}

// Starts hidden and disabled. Visible turns on as soon as progress is above 0, enabled at 0.1 +
// 0.4 = 0.5. On the way back the window must stay visible at 0.9, or the blend could not be seen;
// the last step clamps at 1 and hides it.
TEST_F(WindowGoals, VisibleTurnsOnAtTheFirstStepAndEnabledAtHalfway) {
  window.state.setToGoal(L"AUS", window);
  window.state.blendToGoal(L"", 1.0, window);  // back to the default goal
  step(0.0);
  EXPECT_FALSE(window.state.options.visible);  // progress still 0
  step(0.1);
  EXPECT_TRUE(window.state.options.visible);
  EXPECT_FALSE(window.state.options.enabled);
  step(0.4);
  EXPECT_TRUE(window.state.options.enabled);

  window.state.blendToGoal(L"AUS", 1.0, window);
  step(0.9);
  EXPECT_TRUE(window.state.options.visible);  // stays visible until the end
  step(0.25);
  EXPECT_FALSE(window.state.options.visible);
}

// Progress would run backwards here, yet the blend ends at the goal, x 100. Unlike a zero rate,
// this takes one update.
TEST_F(WindowGoals, ANegativeRateEndsTheBlendAtTheNextStep) {
  window.state.blendToGoal(L"AUS", -1.0, window);
  step(0.01);
  EXPECT_FLOAT_EQ(x(), 100.0f);
  EXPECT_EQ(window.events.back(), L"reached:@1.000000");
}

// The two captures are separate: the first leaves the default goal at 0, the second moves it to
// 33.
TEST_F(WindowGoals, CapturingTakesWhatTheWindowShows) {
  window.state.rect.pos.offX = 33.0f;
  window.state.captureCurrentGoal();
  EXPECT_FLOAT_EQ(window.state.currentGoal.rect.pos.offX, 33.0f);
  EXPECT_FLOAT_EQ(window.state.defaultGoal.rect.pos.offX, 0.0f);
  window.state.captureDefaultGoal();
  EXPECT_FLOAT_EQ(window.state.defaultGoal.rect.pos.offX, 33.0f);
  // The detour over AUS moves x away, so the 33 afterwards can come only from the captured default
  // goal.
  window.state.setToGoal(L"AUS", window);
  window.state.setToGoal(L"", window);
  EXPECT_FLOAT_EQ(x(), 33.0f);
}

// The rect goes from the window's own 1 to 2 and then 3, as each DEFAULT goal replaces the one
// before. Loading puts the window there without reporting a goal as started or reached.
TEST(WindowGoalsLoad, TheLastGoalNamedDefaultIsTheDefaultAndAllStayListed) {
  StateWindow window;
  window.build(
      L"<WINDOW><WINDOW_PARAMS NAME=\"EIGEN\"><GUIRECT><POS_TL X_OFF=\"1\"/></GUIRECT>"
      L"<ANIMATION_GOAL NAME=\"DEFAULT\"><GUIRECT><POS_TL X_OFF=\"2\"/></GUIRECT></ANIMATION_GOAL>"
      L"<ANIMATION_GOAL NAME=\"DEFAULT\"><GUIRECT><POS_TL X_OFF=\"3\"/></GUIRECT></ANIMATION_GOAL>"
      L"</WINDOW_PARAMS></WINDOW>");
  EXPECT_EQ(window.state.goals.size(), 2u);
  EXPECT_FLOAT_EQ(window.state.defaultGoal.rect.pos.offX, 3.0f);
  EXPECT_FLOAT_EQ(window.state.rect.pos.offX, 3.0f);
  EXPECT_EQ(window.layouts, 3);
  EXPECT_TRUE(window.events.empty());
}

}  // namespace
