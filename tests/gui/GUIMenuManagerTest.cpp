// The menu manager and its menus: the menu file, activation with history
// and undo, the menu-changed signal, menus switching each other, goal
// overrides, and the order in which links react.

#include "GUIMenuTestSupport.h"
#include <tests/support/WorkFolder.h>

namespace {

using gui_test::box;
using gui_test::goalWindow;
using gui_test::guiFile;
using gui_test::list;
using gui_test::parse;
using Lines = std::vector<std::wstring>;

class MenuManager : public gui_test::MenuTest {
 protected:
  // Menus named after the letters, each with id `ids[i]`, all active.
  void activeMenus(const std::wstring& names, const std::vector<int>& ids) {
    // Names are single characters, and `ids` needs at least as many entries as there are letters
    // because it is indexed without a check.
    std::wstring content;
    for (std::size_t i = 0; i < names.size(); ++i) {
      content += L"<GUIMENU NAME=\"" + names.substr(i, 1) + L"\" ACTIVE=\"1\" MENU_ID=\"" +
                 std::to_wstring(ids[i]) + L"\"/>";
    }
    loadMenus(content);
  }
  // Gives "-" where the history has no entry, so results can be joined and compared as one string.
  std::wstring historyAt(int offset) {
    Zelvo::GUIMenuN* m = manager().getHistoryMenu(offset);
    return m ? m->getName() : L"-";
  }
};

TEST_F(MenuManager, MenuFileReadsGuiFilesFirstThenMenusLinksAndEvents) {
  const testing_support::WorkFolder work;  // the saved file goes there
  Zelvo::XMLNode gui = parse(guiFile(goalWindow(L"W") + box(L"Btn", 0, 0, 10, 10)));
  ASSERT_TRUE(gui.save(L"one.gui", true));
  // A GUI file that does not exist and a GUI tag without FILE stand before the menus; neither may
  // stop the rest from loading.
  manager().load(
      parse(L"<MENUS><GUI FILE=\"one.gui\"/><GUI FILE=\"missing.gui\"/><GUI/>"
            L"<GUIMENUS ACTIVE_MENU=\"M\">"
            L"<GUIMENU NAME=\"M\" MENU_ID=\"1\" SPEED=\"2\">" +
            list(L"LINKED_GUI_WINDOWS", {L"W", L"Late"}) + list(L"GUIMENULINKS", {L"L"}) +
            L"</GUIMENU><GUIMENU NAME=\"O\" ACTIVE=\"1\"/><GUIMENU NAME=\"P\" MENU_ID=\"2\"/>"
            L"<GUIMENULINK NAME=\"L\" TYPE=\"no such kind\">" +
            list(L"TRIGGER_WINDOW_LCLICK", {L"Btn"}) + list(L"CALL_EVENTS", {L"E"}) +
            L"</GUIMENULINK><GUIEVENT NAME=\"E\"/><GUIEVENT NAME=\"E\"/></GUIMENUS></MENUS>"));

  ASSERT_NE(find(L"W"), nullptr) << "the GUI file is loaded before the menus";
  // O is started too, but a start by ACTIVE is not announced, so the log holds the single change
  // to M.
  EXPECT_EQ(log_.lines, Lines{L"M<-"});
  EXPECT_TRUE(active(L"O")) << "ACTIVE starts the menu";
  EXPECT_EQ(historyAt(-1), L"M") << "only ACTIVE_MENU enters the history";
  // An offset beyond the newest entry is held at the end of the history, here at M itself.
  EXPECT_EQ(historyAt(1), L"M");
  ASSERT_NE(manager().findLink(L"L"), nullptr) << "an unknown kind is a plain link";

  // Clicks of every window reach the links, once even after a second load;
  // only the first of two equal event names is called.
  listenToEvents({L"E"});
  // The second load is empty but must keep the links and must not connect the windows again, or
  // the click below would be logged twice.
  loadMenus(L"");
  log_.lines.clear();
  find(L"Btn")->leftClick.emit(*find(L"Btn"));
  EXPECT_EQ(log_.lines, Lines{L"event by L"});

  // The menu file's window is linked, a window of a later GUI file never.
  system().load(parse(guiFile(goalWindow(L"Late"))));
  // The window's own starting goal is taken as the reference, since M's activation must leave it
  // as it is.
  const std::wstring before = target(L"Late");
  manager().activateMenu(L"M", -1.0);
  EXPECT_EQ(target(L"W"), L"AN");
  EXPECT_EQ(target(L"Late"), before);
}

TEST_F(MenuManager, HistoryMovesByUndoAndForgetsItsForwardPartOnActivation) {
  // With id 0 no menu is selected by another's default mask, so activating one leaves the others
  // on and only the history is under test.
  activeMenus(L"ABCD", {0, 0, 0, 0});
  EXPECT_EQ(manager().undo(-1, 0.0), nullptr) << "empty history";
  EXPECT_EQ(manager().getHistoryMenu(0), nullptr);
  EXPECT_FALSE(manager().activateMenu(L"nobody", -1.0));

  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    manager().activateMenu(name, -1.0);
  }
  EXPECT_EQ(manager().undo(-1, -1.0), menu(L"B"));
  // After the undo the history is A, B, C with B current. D replaces C, which leaves A, B, D.
  manager().activateMenu(L"D", -1.0);
  // Offsets count from the current entry D and are held within the list: -5 ends at A, -1 is B, 0
  // and 5 are both D.
  EXPECT_EQ(historyAt(-5) + historyAt(-1) + historyAt(0) + historyAt(5), L"ABDD");

  // The steps build on each other from D: five back stops at A, one forward gives B, five forward
  // stops at D, and zero stays there but is still announced as D<D.
  const struct {
    int steps;
    const wchar_t* current;
  } undos[] = {{-5, L"A"}, {1, L"B"}, {5, L"D"}, {0, L"D"}};
  for (const auto& u : undos) {
    EXPECT_EQ(manager().undo(u.steps, -1.0)->getName(), u.current) << u.steps;
  }

  // Activating the current menu again announces it without a new entry.
  manager().activateMenu(L"D", -1.0);
  EXPECT_EQ(historyAt(-1), L"B");
  // The first D<D comes from the undo by zero steps, the second from activating D again. The menus
  // started by ACTIVE left no line, so A has no predecessor.
  EXPECT_EQ(log_.lines, (Lines{L"A<-", L"B<A", L"C<B", L"B<C", L"D<B", L"A<D", L"B<A", L"D<B",
                               L"D<D", L"D<D"}));
  EXPECT_EQ(manager().getCurrentMenu(), menu(L"D"));
}

TEST_F(MenuManager, ActivationSwitchesOffOtherMenusByIdUnlessSpared) {
  // A menu goes off when its id shares a bit with the INVERT_STATE mask or when it is named there.
  // Mask 4 misses B's id 2 (4 & 2 is 0), so both stay on. With mask 0 only the name counts, which
  // reaches C in spite of its id 0. IGNORE_STATE spares B either by name or by mask 2.
  const struct {
    const wchar_t* rulesOfA;
    const wchar_t* expectActiveBC;
  } cases[] = {
      {L"", L"-C"},  // all bits: B (id 2) goes off, C (id 0) is never selected
      {L"<IGNORE_STATE>\"|B|\"</IGNORE_STATE>", L"BC"},
      {L"<IGNORE_STATE ID_MASK=\"2\"/>", L"BC"},
      {L"<INVERT_STATE ID_MASK=\"4\"/>", L"BC"},
      {L"<INVERT_STATE ID_MASK=\"0\">\"|C|\"</INVERT_STATE>", L"B-"},
  };
  for (const auto& c : cases) {
    manager().clear();
    // A comes last, so that B and C are on when its rules first apply.
    loadMenus(
        L"<GUIMENU NAME=\"B\" MENU_ID=\"2\" ACTIVE=\"1\"><INVERT_STATE ID_MASK=\"0\"/>"
        L"</GUIMENU><GUIMENU NAME=\"C\" MENU_ID=\"0\" ACTIVE=\"1\"><INVERT_STATE "
        L"ID_MASK=\"0\"/></GUIMENU><GUIMENU NAME=\"A\" MENU_ID=\"1\">" +
        std::wstring(c.rulesOfA) + L"</GUIMENU>");
    ASSERT_TRUE(active(L"B") && active(L"C"));
    manager().activateMenu(L"A", -1.0);
    const std::wstring state =
        std::wstring(active(L"B") ? L"B" : L"-") + (active(L"C") ? L"C" : L"-");
    EXPECT_EQ(state, c.expectActiveBC) << c.rulesOfA;
    // With the default mask A's own id 1 is selected as well, yet a menu must not switch itself
    // off.
    EXPECT_TRUE(active(L"A"));
  }
}

TEST_F(MenuManager, MenusNamingEachOtherAreActivatedOnce) {
  // Each runs its on-activate link, which calls an event, once.
  loadMenus(L"<GUIMENU NAME=\"A\" ON_ACTIVATE_LINK=\"LA\">" + list(L"SAME_STATE", {L"B"}) +
            L"<GUIMENULINK NAME=\"LA\">" + list(L"CALL_EVENTS", {L"E"}) +
            L"</GUIMENULINK></GUIMENU><GUIMENU NAME=\"B\" ON_ACTIVATE_LINK=\"LB\">" +
            list(L"SAME_STATE", {L"A"}) + L"</GUIMENU><GUIMENULINK NAME=\"LB\">" +
            list(L"CALL_EVENTS", {L"E"}) + L"</GUIMENULINK><GUIEVENT NAME=\"E\"/>");
  listenToEvents({L"E"});
  manager().activateMenu(L"A", -1.0);
  EXPECT_TRUE(active(L"A") && active(L"B"));
  // B is activated from within A, before A's own link runs, so LB comes first. Only A, the menu
  // asked for, is announced.
  EXPECT_EQ(log_.lines, (Lines{L"event by LB", L"event by LA", L"A<-"}));
  // Again: the whole activation runs again.
  manager().activateMenu(L"A", -1.0);
  // Three lines per activation, so six after two: the guard against recursion must not outlast the
  // first activation.
  EXPECT_EQ(log_.lines.size(), 6u);
}

TEST_F(MenuManager, GoalOverridesOfOtherMenusChangeTheirWindowsGoals) {
  system().load(parse(guiFile(goalWindow(L"WB", {L"AN", L"AUS", L"G", L"OFF"}))));
  // A replaces both goals of B, and its override for the unknown menu x must do no harm. C names B
  // without a goal, which takes the activation override back. D does nothing but switch B off by
  // name.
  loadMenus(
      L"<GUIMENU NAME=\"A\" MENU_ID=\"0\"><USE_ACTIVATE_GOAL MENU=\"B\" GOAL=\"G\"/>"
      L"<USE_DEACTIVATE_GOAL MENU=\"B\" GOAL=\"OFF\"/><USE_ACTIVATE_GOAL MENU=\"x\"/></GUIMENU>"
      L"<GUIMENU NAME=\"B\" MENU_ID=\"0\">" +
      list(L"LINKED_GUI_WINDOWS", {L"WB"}) +
      L"</GUIMENU><GUIMENU NAME=\"C\" MENU_ID=\"0\"><USE_ACTIVATE_GOAL MENU=\"B\"/></GUIMENU>"
      L"<GUIMENU NAME=\"D\" MENU_ID=\"0\">" +
      list(L"INVERT_STATE", {L"B"}, L"ID_MASK=\"0\"") + L"</GUIMENU>");
  // An override acts at B's next change, not at once: WB stays at AN when A is activated and goes
  // to G only with B. C likewise leaves WB at OFF. Afterwards B gives AN again, while the last
  // step still gives OFF, as C did not touch the deactivation goal.
  const struct {
    const wchar_t* activate;
    const wchar_t* goalOfWB;
  } steps[] = {{L"B", L"AN"},  {L"A", L"AN"}, {L"B", L"G"},  {L"D", L"OFF"},
               {L"C", L"OFF"}, {L"B", L"AN"}, {L"D", L"OFF"}};
  for (const auto& s : steps) {
    manager().activateMenu(s.activate, -1.0);
    EXPECT_EQ(target(L"WB"), s.goalOfWB) << s.activate;
  }
}

TEST_F(MenuManager, LinksReactByPriorityCurrentMenuFirstUntilOneBreaks) {
  // Every link calls E; "nb" links do not end the chain.
  auto link = [](const wchar_t* name, const wchar_t* priority, bool breaks) {
    return L"<GUIMENULINK NAME=\"" + std::wstring(name) + L"\" PRIORITY=\"" + priority +
           L"\" BREAK_AFTER_AKTION=\"" + (breaks ? L"1" : L"0") + L"\">" +
           L"<TRIGGER_KEYS><TRIGGER_KEYCOMBO>\"|F1|\"" + L"</TRIGGER_KEYCOMBO></TRIGGER_KEYS>" +
           list(L"CALL_EVENTS", {L"E"}) + L"</GUIMENULINK>";
  };
  // All links listen to the same key, so the log shows which are asked and in what order. "g"
  // stands outside the menus but is named by Cur; "unnamed" has a high priority but belongs to no
  // menu, and "off" sits in a menu that is not active.
  loadMenus(L"<GUIMENU NAME=\"Other\" ACTIVE=\"1\">" + link(L"o3", L"3", false) +
            link(L"o0", L"0", false) + L"</GUIMENU><GUIMENU NAME=\"Off\">" +
            link(L"off", L"9", false) + L"</GUIMENU><GUIMENU NAME=\"Cur\">" +
            link(L"c0", L"0", false) + link(L"cMax", L"-1", false) + L"<GUIMENULINKS>\"|g|\"" +
            L"</GUIMENULINKS></GUIMENU><GUIMENU NAME=\"Only\" USE_ONLY_THIS_LINKS=\"1\">" +
            link(L"x0", L"0", false) + link(L"x5", L"5", false) + L"</GUIMENU>" +
            link(L"g", L"0", true) + link(L"unnamed", L"99", false) + L"<GUIEVENT NAME=\"E\"/>");
  listenToEvents({L"E"});
  manager().activateMenu(L"Cur", 0.0);
  log_.lines.clear();
  type(L"DIK_F1");
  // Priority -1 comes before 3, and then the links with 0 follow, those of the current menu first.
  // "g" breaks the chain, so o0 of the other menu is never reached.
  EXPECT_EQ(log_.lines, (Lines{L"event by cMax", L"event by o3", L"event by c0", L"event by g"}));

  menu(L"Other")->activate(0.0);
  manager().activateMenu(L"Only", 0.0);
  log_.lines.clear();
  type(L"DIK_F1");
  // A menu with USE_ONLY_THIS_LINKS runs its own links in the order of the file: x0 with priority
  // 0 comes before x5 with 5.
  EXPECT_EQ(log_.lines, (Lines{L"event by x0", L"event by x5"}));
}

}  // namespace
