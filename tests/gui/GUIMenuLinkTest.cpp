// Menu links: key combinations and click triggers, the conditions, the
// base actions with their events, and the kinds UNDO, BLENDGOAL,
// COMBINATION and CREATE_CLICK.

#include <algorithm>

#include "GUIMenuTestSupport.h"
#include <gui/GUIMenuLinkKinds.h>

namespace {

using gui_test::box;
using gui_test::goalWindow;
using gui_test::guiFile;
using gui_test::list;
using gui_test::parse;
using Lines = std::vector<std::wstring>;

class MenuLink : public gui_test::MenuTest {
 protected:
  // A current menu "M" holding `links`, more menus, and the event "E".
  void currentMenuWith(const std::wstring& links, const std::wstring& more = L"") {
    // `links` sit inside M and so belong to the current menu. `more` stands beside it, so links
    // given there belong to no menu, and the tests run them through findLink()->execute().
    loadMenus(L"<GUIMENU NAME=\"M\">" + links + L"</GUIMENU>" + more + L"<GUIEVENT NAME=\"E\"/>",
              L"ACTIVE_MENU=\"M\"");
    listenToEvents({L"E"});
    // Making M current has already logged a menu change, so the log is emptied here and a test
    // sees only what it causes itself.
    log_.lines.clear();
  }
  // How often the link named `name` called E since the log was emptied.
  int calls(const std::wstring& name) {
    int n = 0;
    for (const std::wstring& line : log_.lines) {
      // The comparison adds 1 or 0, so menu changes and the events of other links in the same log
      // are not counted.
      n += line == L"event by " + name;
    }
    return n;
  }
};

// `combo` takes the output of texts(), one free text per key. `attributes` go into the link's own
// tag, where the tests set priority, breaking and repeat.
std::wstring keyLink(const std::wstring& name, const std::wstring& combo,
                     const std::wstring& attributes = L"") {
  return L"<GUIMENULINK NAME=\"" + name + L"\" " + attributes +
         L"><TRIGGER_KEYS><TRIGGER_KEYCOMBO>" + combo + L"</TRIGGER_KEYCOMBO></TRIGGER_KEYS>" +
         list(L"CALL_EVENTS", {L"E"}) + L"</GUIMENULINK>";
}

TEST_F(MenuLink, KeyCombinationFiresWhenExactlyItsKeysAreDownOncePerPress) {
  // The link "byLabel" names this window instead of a key, so the label's text decides which key
  // is meant.
  system().load(
      parse(guiFile(L"<WINDOW NAME=\"KeyLabel\" TYPE=\"LABEL\">"
                    L"<LABEL_PARAMS TEXT=\"b\"/></WINDOW>")));
  // Two links share one combination. "always" has the higher priority and does not break the
  // chain, otherwise "once" would never be reached. A key may be named by its text in the test
  // layout, as Ctrl is, or by its DIK name.
  currentMenuWith(keyLink(L"once", gui_test::texts({L"Ctrl", L"S"})) +
                  keyLink(L"always", gui_test::texts({L"Ctrl", L"S"}),
                          L"CONTINUOUS_KEY_TRIGGER=\"1\" BREAK_AFTER_AKTION=\"0\" PRIORITY=\"1\"") +
                  keyLink(L"byLabel", gui_test::texts({L"DIK_LCONTROL", L"KeyLabel"})));
  // The keys down are `held` plus `key`. S with left Ctrl matches; an additional Shift or a
  // missing Ctrl matches neither link, so the set must be equal and not merely contain the
  // combination. On an auto-repeat only the link with CONTINUOUS_KEY_TRIGGER answers.
  const struct {
    const wchar_t* key;
    std::initializer_list<const wchar_t*> held;
    bool fresh;
    int once, always;
  } cases[] = {
      {L"DIK_S", {L"DIK_LCONTROL"}, true, 1, 1},
      {L"DIK_S", {L"DIK_LCONTROL"}, false, 0, 1},  // auto-repeat
      {L"DIK_S", {L"DIK_LCONTROL", L"DIK_LSHIFT"}, true, 0, 0},
      {L"DIK_S", {}, true, 0, 0},
      {L"DIK_LCONTROL", {L"DIK_S"}, true, 1, 1},  // either key may come last
  };
  for (const auto& c : cases) {
    log_.lines.clear();
    type(c.key, c.held, c.fresh);
    EXPECT_EQ(calls(L"always"), c.always) << c.key << c.fresh;
    EXPECT_EQ(calls(L"once"), c.once) << c.key << c.fresh;
  }
  // The key window's text names the key anew at every key.
  log_.lines.clear();
  type(L"DIK_B", {L"DIK_LCONTROL"});
  EXPECT_EQ(calls(L"byLabel"), 1);
  static_cast<Zelvo::GUILabel*>(find(L"KeyLabel"))->setText(L"a");
  log_.lines.clear();
  // With the text now "a", B no longer completes the combination and A does, so these two presses
  // give one call, not two or none.
  type(L"DIK_B", {L"DIK_LCONTROL"});
  type(L"DIK_A", {L"DIK_LCONTROL"});
  EXPECT_EQ(calls(L"byLabel"), 1);
}

TEST_F(MenuLink, ClicksMatchTheUserIdWhileTheConditionsHold) {
  // The trigger "uid" is the USER_ID of the first window and the name of the second, which tells
  // the two kinds of match apart.
  system().load(
      parse(guiFile(L"<WINDOW NAME=\"Named\" USER_ID=\"uid\"/>"
                    L"<WINDOW NAME=\"uid\" USER_ID=\"other\"/>")));
  // Unknown names such as Ghost do not block. CAN_TRIGGER_IF_ACTIVE with M and Off fails because
  // Off is not active, while in CANT_TRIGGER_IF_ACTIVE the one active menu M is enough to block.
  // Masks pick menus by id: 4 selects the inactive Off, so "can" fails; 12 is 4 + 8, selects Off
  // and Other, both inactive, and so "can't" lets the click through.
  const struct {
    std::wstring conditions;
    bool fires;
  } cases[] = {
      {L"", true},
      {list(L"CAN_TRIGGER_IF_ACTIVE", {L"Ghost"}), true},
      {list(L"CAN_TRIGGER_IF_ACTIVE", {L"M", L"Off"}), false},
      {list(L"CANT_TRIGGER_IF_ACTIVE", {L"Off", L"M"}), false},
      {list(L"CAN_TRIGGER_IF_ACTIVE", {}, L"ID_MASK=\"4\""), false},
      {list(L"CANT_TRIGGER_IF_ACTIVE", {}, L"ID_MASK=\"12\""), true},
      {list(L"MOUSE_OVER", {L"Ghost", L"Named"}), false},
  };
  for (const auto& c : cases) {
    // Loading adds to what the manager already holds, so without this the links of the previous
    // case could answer too.
    manager().clear();
    currentMenuWith(
        L"<GUIMENULINK NAME=\"L\">" + c.conditions + list(L"TRIGGER_WINDOW_RCLICK", {L"uid"}) +
            list(L"CALL_EVENTS", {L"E"}) + L"</GUIMENULINK>",
        L"<GUIMENU NAME=\"Off\" MENU_ID=\"4\"/><GUIMENU NAME=\"Other\" MENU_ID=\"8\"/>");
    find(L"Named")->rightClick.emit(*find(L"Named"));
    EXPECT_EQ(calls(L"L"), c.fires ? 1 : 0)
        << std::string(c.conditions.begin(), c.conditions.end());
    log_.lines.clear();
    find(L"Named")->leftClick.emit(*find(L"Named"));
    find(L"uid")->rightClick.emit(*find(L"uid"));
    EXPECT_EQ(calls(L"L"), 0) << "wrong button or only the name matches";
  }
  // Under the mouse the mouse-over condition holds.
  find(L"Named")->getInputState().mouseOver = true;
  log_.lines.clear();
  // The menus of the last case, the one with MOUSE_OVER, are still loaded, so the click it refused
  // before now fires.
  find(L"Named")->rightClick.emit(*find(L"Named"));
  EXPECT_EQ(calls(L"L"), 1);
  find(L"Named")->getInputState().mouseOver = false;
}

TEST_F(MenuLink, ActionsActivateTheFirstMenuLastThenCallTheEventsThatExist) {
  // L stands outside M and has no trigger, so nothing but the direct execute() can run it. Ghost
  // and Missing name nothing and must be skipped without stopping the rest.
  currentMenuWith(L"",
                  L"<GUIMENU NAME=\"A\"/><GUIMENU NAME=\"B\"/><GUIMENULINK NAME=\"L\" "
                  L"BREAK_AFTER_AKTION=\"0\">" +
                      list(L"ACTIVATE_MENUS", {L"A", L"Ghost", L"B"}) +
                      list(L"CALL_EVENTS", {L"Missing", L"E"}) + L"</GUIMENULINK>");
  // execute() returns whether the chain of links ends here, which is false with BREAK_AFTER_AKTION
  // 0.
  EXPECT_FALSE(manager().findLink(L"L")->execute());
  // The list A, Ghost, B is worked from its end: B replaces M, then A replaces B. The first name
  // is therefore the current menu when E is called, and B is the entry before it in the history.
  EXPECT_EQ(log_.lines, (Lines{L"B<M", L"A<B", L"event by L"}));
  EXPECT_EQ(manager().getHistoryMenu(-1), menu(L"B"));
}

TEST_F(MenuLink, UndoLinkGoesBackOneEntryAndCallsItsEvents) {
  // The ACTIVATE_MENUS list is there to show that an UNDO link leaves it alone: the expected log
  // has no change back to N.
  currentMenuWith(L"", L"<GUIMENU NAME=\"N\"/><GUIMENULINK NAME=\"U\" TYPE=\"UNDO\">" +
                           list(L"ACTIVATE_MENUS", {L"N"}) + list(L"CALL_EVENTS", {L"E"}) +
                           L"</GUIMENULINK>");
  // This gives the history a second entry, N after M, so that there is a step to go back.
  manager().activateMenu(L"N", -1.0);
  log_.lines.clear();
  EXPECT_TRUE(manager().findLink(L"U")->execute());
  EXPECT_EQ(log_.lines, (Lines{L"M<N", L"event by U"}));
}

TEST_F(MenuLink, BlendGoalRecordsToggleThroughTheirGoals) {
  system().load(parse(guiFile(goalWindow(L"T", {L"X", L"Y"}) + goalWindow(L"F", {L"X", L"Y"}))));
  // The goals of a record are its BLENDGOAL attribute followed by its free texts, so T has X, Y
  // and F has Y, X. The record for Ghost finds no window and the last one has no goals; neither
  // may disturb the others.
  currentMenuWith(L"",
                  L"<GUIMENULINK NAME=\"G\" TYPE=\"BLENDGOAL\">"
                  L"<BLENDGOAL GUIWINDOW=\"T\" BLENDGOAL=\"X\" SPEED=\"1\" TOGGLE=\"1\">\"|Y|\""
                  L"</BLENDGOAL><BLENDGOAL GUIWINDOW=\"Ghost\" TOGGLE=\"1\"/>"
                  L"<BLENDGOAL GUIWINDOW=\"F\" SPEED=\"1\">\"|Y|\" \"|X|\"</BLENDGOAL>"
                  L"<BLENDGOAL GUIWINDOW=\"F\" TOGGLE=\"1\"/></GUIMENULINK>");
  std::wstring seen;
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(manager().findLink(L"G")->execute());
    seen += target(L"T") + target(L"F");
  }
  // Each run adds T's goal and then F's. T toggles X, Y, X, while F has no TOGGLE on its record
  // with goals and stays at its first, Y: XY, YY, XY.
  EXPECT_EQ(seen, L"XYYYXY");
}

TEST_F(MenuLink, CombinationRunsItsPartsThenDecidesTheChainItself) {
  const std::wstring part = L"<GUIMENULINK NAME=\"part\" BREAK_AFTER_AKTION=\"1\">" +
                            list(L"CALL_EVENTS", {L"E"}) + L"</GUIMENULINK>";
  // The part would break the chain and the combination would not. "next" has the same key and a
  // lower place, so it runs only if the part's own setting is ignored.
  currentMenuWith(
      L"<GUIMENULINK NAME=\"combo\" TYPE=\"COMBINATION\" BREAK_AFTER_AKTION=\"0\" PRIORITY=\"1\">"
      L"<TRIGGER_KEYS><TRIGGER_KEYCOMBO>\"|F1|\"</TRIGGER_KEYCOMBO></TRIGGER_KEYS>" +
      list(L"CALL_EVENTS", {L"E"}) + part + L"</GUIMENULINK>" +
      keyLink(L"next", gui_test::texts({L"F1"})));
  type(L"DIK_F1");
  EXPECT_EQ(log_.lines, (Lines{L"event by part", L"event by combo", L"event by next"}));
}

// Notes clicks in the order they arrive, across windows. As a has_slots object it disconnects
// itself when destroyed, so a local one may go before the windows do.
struct ClickCounter : sigslot::has_slots<sigslot::single_threaded> {
  void onClick(Zelvo::GUIWindow& w) { lines.push_back(w.getName() + L" click"); }
  void onRightUp(Zelvo::GUIWindow& w, const bool&) { lines.push_back(w.getName() + L" rightUp"); }
  Lines lines;
};

TEST_F(MenuLink, CreateClickMakesLeftClicksButOnlyRightPressesAndReleases) {
  system().load(parse(guiFile(box(L"L", 0, 0, 5, 5) + box(L"R", 0, 0, 5, 5))));
  // "react" must not break or the test could not tell repeated clicks from a stopped chain. C and
  // Z lie outside M and are run directly; Z asks for zero rounds and must add nothing.
  currentMenuWith(
      L"<GUIMENULINK NAME=\"react\" BREAK_AFTER_AKTION=\"0\">" +
          list(L"TRIGGER_WINDOW_LCLICK", {L"L"}) + list(L"CALL_EVENTS", {L"E"}) + L"</GUIMENULINK>",
      L"<GUIMENULINK NAME=\"C\" TYPE=\"CREATE_CLICK\" N_TIMES=\"2\">" +
          list(L"CREATE_LCLICK", {L"L", L"Ghost"}) + list(L"CREATE_RCLICK", {L"R"}) +
          L"</GUIMENULINK><GUIMENULINK NAME=\"Z\" TYPE=\"CREATE_CLICK\" N_TIMES=\"0\">" +
          list(L"CREATE_LCLICK", {L"L"}) + L"</GUIMENULINK>");
  ClickCounter counter;
  find(L"L")->leftClick.connect(&counter, &ClickCounter::onClick);
  find(L"R")->rightClick.connect(&counter, &ClickCounter::onClick);
  find(L"R")->rightUp.connect(&counter, &ClickCounter::onRightUp);
  EXPECT_TRUE(manager().findLink(L"C")->execute());
  manager().findLink(L"Z")->execute();
  // The manager's own click routing reacts before the later receiver.
  EXPECT_EQ(log_.lines, (Lines{L"event by react", L"event by react"}));
  // The two rounds are interleaved: all windows once, then all again. R's rightClick is connected
  // as well, yet no "R click" appears, since only its press and release are made.
  EXPECT_EQ(counter.lines, (Lines{L"L click", L"R rightUp", L"L click", L"R rightUp"}));
}

// A link that answers a left click on `trigger` with `times` left clicks on `target`. It never
// breaks the chain, so several of them can react to one another.
std::wstring clicker(const std::wstring& name, const wchar_t* trigger, const wchar_t* target,
                     const std::wstring& times) {
  return L"<GUIMENULINK NAME=\"" + name + L"\" TYPE=\"CREATE_CLICK\" N_TIMES=\"" + times +
         L"\" BREAK_AFTER_AKTION=\"0\">" + list(L"TRIGGER_WINDOW_LCLICK", {trigger}) +
         list(L"CREATE_LCLICK", {target}) + L"</GUIMENULINK>";
}

// A click by program that comes back to the link making it (the link clicks
// its own trigger, or two links click each other's) is dropped instead of
// recursing until the stack runs out; N_TIMES is cut to its bound.
TEST_F(MenuLink, CreateClickNeverRunsAgainFromItsOwnClicks) {
  system().load(
      parse(guiFile(box(L"L", 0, 0, 5, 5) + box(L"A", 0, 0, 5, 5) + box(L"B", 0, 0, 5, 5))));
  // "self" clicks its own trigger, and "toB" and "toA" click each other's. "many" is outside M, so
  // it runs only when executed by name.
  currentMenuWith(clicker(L"self", L"L", L"L", L"3") + clicker(L"toB", L"A", L"B", L"1") +
                      clicker(L"toA", L"B", L"A", L"1"),
                  clicker(L"many", L"Nothing", L"L", L"4294967295"));
  ClickCounter counter;
  for (const wchar_t* name : {L"L", L"A", L"B"}) {
    find(name)->leftClick.connect(&counter, &ClickCounter::onClick);
  }
  const auto clicksOf = [&](const std::wstring& name) {
    return std::count(counter.lines.begin(), counter.lines.end(), name + L" click");
  };

  // The click made here starts "self", which makes three more. Each of those comes back to "self"
  // while it is still running and is dropped, so L sees 1 + 3 clicks.
  find(L"L")->leftClick.emit(*find(L"L"));
  EXPECT_EQ(clicksOf(L"L"), 1 + 3);
  find(L"A")->leftClick.emit(*find(L"A"));
  // The first click on A makes one on B, which makes the second on A; that one finds "toB" still
  // running and ends the circle.
  EXPECT_EQ(clicksOf(L"A"), 2);
  EXPECT_EQ(clicksOf(L"B"), 1);

  counter.lines.clear();
  // N_TIMES was given as the largest unsigned 32-bit number, so this loop finishes only because
  // the count is cut to kMaxTimes.
  manager().findLink(L"many")->execute();
  // Each of its clicks on L also runs "self" once.
  EXPECT_EQ(clicksOf(L"L"), Zelvo::GUIMenuCreateClickN::kMaxTimes * (1 + 3));
}

}  // namespace
