// "UPDATE_GUI": HUD elements that do not refresh on every update show new
// counter values when the event names them.

#include <string>

#include <gtest/gtest.h>

#include "HudTestSupport.h"
#include <game/objects/TimeEventParams.h>
#include <game/script/TimeEventManager.h>
#include <gui/GUILabel.h>

namespace {

// Loads an event that names a HUD element without steady update, changes the counter behind it,
// and checks that the label follows only once the event is called.
class TimeEventUpdateGUIsTest : public hud_test::HudTest {
 protected:
  void TearDown() override {
    // The manager is a singleton, so the loaded event would otherwise stay registered for the
    // tests that follow.
    TimeManagement::TimeEventManager::getInstance()->clear();
    HudTest::TearDown();
  }
  static std::wstring score() {
    return dynamic_cast<Zelvo::GUILabel&>(*window(L"HUD_Score")).getText();
  }
};

TEST_F(TimeEventUpdateGUIsTest, TheNamedElementsShowTheirCountersAgain) {
  counters.values = {{L"SCORE", 1.0f}};
  bound(
      L"<GUI NAME=\"Lazy\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Score\" STEADY_UPDATE=\"0\">"
      L"<COUNTER COUNTER=\"SCORE\"/></GUI>")
      ->refresh();
  // The list names an unknown element first, so the call must pass over it and still reach Lazy.
  TimeManagement::TimeEventManager::getInstance()->load(
      hud_test::parse(L"<EVENTS><EVENT NAME=\"Show\" TYPE=\"UPDATE_GUI\">"
                      L"<GUIS> \"|Missing|\" \"|Lazy|\" </GUIS></EVENT></EVENTS>"));
  counters.values[L"SCORE"] = 2.0f;
  EXPECT_EQ(score(), L"Score: 1");
  EXPECT_TRUE(
      TimeManagement::TimeEventManager::callEvent(L"Show", TimeManagement::TimeEventParams()));
  EXPECT_EQ(score(), L"Score: 2");
}

}  // namespace
