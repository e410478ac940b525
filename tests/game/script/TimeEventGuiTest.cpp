// Events on the menus and windows: menu triggers and window goals.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <tests/gui/GUIMenuTestSupport.h>

namespace script_test {
namespace {

// Runs menu triggers and window goals through the event registry, on top of the menu fixture. A
// test loads menus or windows first, then its events with loadEvents, and fires them by name
// through call with an empty parameter bundle. The registry is one shared instance, so it is
// emptied on both sides of each test, after the base is set up and before it is torn down.
class TimeEventGuiTest : public gui_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    registry().clear();
  }
  void TearDown() override {
    registry().clear();
    MenuTest::TearDown();
  }

  static TimeEventManager& registry() { return *TimeEventManager::getInstance(); }
  static void loadEvents(const std::wstring& events) {
    Zelvo::XMLNode root;
    ASSERT_TRUE(root.load(eventsFile(events), 1));
    registry().load(root);
  }
  static bool call(const std::wstring& name) {
    return TimeEventManager::callEvent(name, TimeEventParams());
  }
  Lines takeMenuLog() {
    Lines taken;
    taken.swap(log_.lines);
    return taken;
  }
};

TEST_F(TimeEventGuiTest, MenuTriggersRunInFileOrderMenuThenUndoThenLink) {
  loadMenus(
      L"<GUIMENU NAME=\"A\"/><GUIMENU NAME=\"B\"/><GUIMENU NAME=\"C\"/>"
      L"<GUIMENULINK NAME=\"ToC\">" +
          gui_test::list(L"ACTIVATE_MENUS", {L"C"}) + L"</GUIMENULINK>",
      L"ACTIVE_MENU=\"A\"");
  // The second trigger lists its undo step and link ahead of its menu, yet the menu is expected to
  // run first. The third names a menu and a link that do not exist and must add nothing to the
  // log.
  loadEvents(event(L"Menus", L"TRIGGER_MENU", L"",
                   L"<TRIGGER MENU=\"B\"/><TRIGGER UNDO_STEP=\"-1\" LINK=\"ToC\" MENU=\"B\"/>"
                   L"<TRIGGER MENU=\"Fehlt\" LINK=\"Fehlt\"/>"));
  // Drops what loading logged, so that the comparison below sees only the call's switches.
  takeMenuLog();
  EXPECT_TRUE(call(L"Menus"));
  // B again (the current menu), one step back to A, then the link to C.
  EXPECT_EQ(takeMenuLog(), (Lines{L"B<A", L"B<B", L"A<B", L"C<A"}));
}

TEST_F(TimeEventGuiTest, WindowsBlendToTheirGoal) {
  load(gui_test::guiFile(gui_test::goalWindow(L"W", {L"AN", L"AUS"})));
  loadEvents(event(L"Off", L"BLEND_ANIM_GOAL", L"WINDOW=\"W\" GOAL=\"AUS\" SPEED=\"1\"") +
             event(L"On", L"BLEND_ANIM_GOAL", L"WINDOW=\"W\" GOAL=\"AN\" SPEED=\"2\"") +
             event(L"Nobody", L"BLEND_ANIM_GOAL", L"WINDOW=\"Fehlt\" GOAL=\"AN\""));
  EXPECT_TRUE(call(L"Off"));
  EXPECT_EQ(target(L"W"), L"AUS");
  EXPECT_TRUE(call(L"On"));
  EXPECT_EQ(target(L"W"), L"AN");
  // A window that is not there still gives a true answer.
  EXPECT_TRUE(call(L"Nobody"));
}

}  // namespace
}  // namespace script_test
