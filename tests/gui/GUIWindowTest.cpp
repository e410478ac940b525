// The window as a whole: construction from GUI files, copies, the child
// tree with its references and signals, the z-order and the update.

#include "GUIWindowTestSupport.h"
#include <gui/GUITooltipParam.h>

namespace {

using gui_test::Events;
using gui_test::SignalLog;
using Zelvo::GUIWindow;

// These tests check windows through what a caller can observe: the order and parent of children,
// reference counts, timers and the signals recorded in a log. Windows come either from a GUI file
// through load, or from the fixture's window(), which hands them to a parent or releases them when
// the test ends. Several tests run as a sequence in which a step starts from the state the one
// before left, so reordering steps changes the expected values.
class Window : public gui_test::WindowTest {};

std::vector<std::wstring> names(const std::vector<GUIWindow*>& windows) {
  std::vector<std::wstring> result;
  for (const GUIWindow* w : windows) {
    result.push_back(w->getName());
  }
  return result;
}

using Names = std::vector<std::wstring>;

TEST_F(Window, AGuiFileBuildsTemplatesThenWindowsWithChildrenInDepthOrder) {
  load(
      L"<GUI><VORLAGEN><WINDOW NAME=\"V\"><WINDOW_PARAMS><MIN_SIZE X_OFF=\"7\"/>"
      L"<GUIRECT><POS_TL X_OFF=\"3\"/><SIZE X_OFF=\"40\" Y_OFF=\"20\"/></GUIRECT>"
      L"<DRAWOPTIONS ALPHA=\"0.5\"/></WINDOW_PARAMS></WINDOW></VORLAGEN>"
      L"<WINDOW NAME=\"TOP\" VORLAGE_PRE=\"V SIZE\"><WINDOW_PARAMS>"
      L"<GUIRECT><POS_TL/><SIZE X_OFF=\"90\" Y_OFF=\"60\"/></GUIRECT>"
      L"<TOOLTIP TEXT=\"a\" TOOLTIP_ID=\"1\"/><TOOLTIP TEXT_ID=\"ID\" TEXT=\"b\"/></WINDOW_PARAMS>"
      L"<WINDOW NAME=\"A\" USER_ID=\"user\"><WINDOW_PARAMS><DRAWOPTIONS EBENE=\"5\"/>"
      L"</WINDOW_PARAMS></WINDOW>"
      L"<WINDOW NAME=\"B\"><WINDOW_PARAMS><DRAWOPTIONS EBENE=\"0\"/></WINDOW_PARAMS></WINDOW>"
      L"<WINDOW NAME=\"C\" VORLAGE_POST=\"V COLORS\"><WINDOW_PARAMS><DRAWOPTIONS EBENE=\"5\"/>"
      L"</WINDOW_PARAMS><WINDOW NAME=\"C1\" VORLAGE_POST=\"V POSITION\"/></WINDOW>"
      L"</WINDOW></GUI>");
  GUIWindow* top = system().findWindow(L"TOP");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(system().findWindow(L"V"), nullptr);
  EXPECT_EQ(system().findVorlage(L"TOP"), nullptr);

  // The own "WINDOW_PARAMS" replace the pre-template's rectangle; its
  // limits stay.
  EXPECT_FLOAT_EQ(top->getMinSize().offX, 7.0f);
  EXPECT_FLOAT_EQ(top->getScreenRect().right, 90.0f);
  // Sorted by EBENE: B with 0 comes before A and C, which share 5 and keep their order in the
  // file.
  EXPECT_EQ(names(top->getChildren()), (Names{L"B", L"A", L"C"}));
  EXPECT_EQ(top->getChildren()[1]->getUserID(), L"user");
  EXPECT_EQ(top->getChildren()[0]->getUserID(), L"B");
  EXPECT_EQ(top->getChildren()[0]->getParent(), top);

  // Post templates are applied down the whole tree after it is built.
  GUIWindow* c = top->findWindow(L"C");
  EXPECT_DOUBLE_EQ(c->getDrawOptions().alpha, 0.5);
  EXPECT_FLOAT_EQ(top->findWindow(L"C1")->getRect().pos.offX, 3.0f);
  // The word after the template's name limits what is taken: SIZE brought the minimum of 7 above
  // but not the alpha of 0.5, which reached C through COLORS.
  EXPECT_DOUBLE_EQ(top->getDrawOptions().alpha, 1.0);

  ASSERT_EQ(top->getTooltipParams().size(), 2u);
  EXPECT_EQ(top->getTooltipParams()[0]->window, top);
  EXPECT_EQ(top->getTooltipParams()[1]->getText(top->getSystem().getTexts()), L"b");
}

TEST_F(Window, ACopyHasTheStateButNoChildrenAndItsOwnTooltips) {
  load(
      L"<GUI><WINDOW NAME=\"W\" USER_ID=\"u\"><WINDOW_PARAMS><TOOLTIP TEXT=\"t\"/>"
      L"<ANIMATION_GOAL NAME=\"AUS\"/></WINDOW_PARAMS>"
      L"<WINDOW NAME=\"1\"/><WINDOW NAME=\"2\"/><WINDOW NAME=\"3\"/></WINDOW></GUI>");
  GUIWindow* original = system().findWindow(L"W");
  SignalLog log;
  log.follow(*original);
  // The clone comes with a reference the caller owns, given back by the release below; it is not
  // in the fixture's list.
  GUIWindow* copy = original->clone();
  EXPECT_EQ(copy->getName(), L"W");
  EXPECT_EQ(copy->getUserID(), L"u");
  EXPECT_TRUE(copy->getChildren().empty());
  EXPECT_EQ(copy->getParent(), nullptr);
  EXPECT_TRUE(copy->hasGoal(L"AUS"));
  ASSERT_EQ(copy->getTooltipParams().size(), 1u);
  EXPECT_EQ(copy->getTooltipParams()[0]->window, copy);
  EXPECT_NE(copy->getTooltipParams()[0], original->getTooltipParams()[0]);
  copy->addChild(nullptr, false, true);
  // Adding a null child raises no signal on any window, so this direct emit is what shows that the
  // connections were not copied.
  copy->layoutChanged.emit(*copy);
  EXPECT_TRUE(log.take().empty()) << "the copy's signals reach nobody";
  copy->release();
  EXPECT_EQ(original->getChildren().size(), 3u);
}

TEST_F(Window, AddAndRemoveReportEveryAttemptAndKeepTheReferencesRight) {
  GUIWindow* first = window(L"first", 0, 0, 50, 50);
  GUIWindow* second = window(L"second", 0, 0, 50, 50);
  GUIWindow* child = window(L"child", 0, 0, 10, 10, first);
  GUIWindow* grandchild = window(L"grandchild", 0, 0, 5, 5, child);
  SignalLog log;
  log.follow(*first);
  log.follow(*second);
  log.follow(*child);
  log.follow(*grandchild);
  // The parent adopted the child's first reference, so this count of 1 is the parent's.
  EXPECT_EQ(child->getRefCount(), 1);

  struct Case {
    const char* what;
    GUIWindow* parent;
    GUIWindow* added;
    bool result;
    Events events;
  };
  // The rows build on each other: the second moves child under second, which makes second an
  // ancestor of grandchild in the last. A move nests the removal inside the addition, so the old
  // parent's two signals lie between the new parent's. Refused additions are announced as well and
  // end with the flag 0.
  const Case cases[] = {
      {"already present", first, child, false, {"child adding", "child added 0"}},
      {"moved from another parent",
       second,
       child,
       true,
       {"child adding", "child removing", "child removed 1", "child added 1"}},
      {"itself", child, child, false, {"child adding", "child added 0"}},
      {"an ancestor", grandchild, second, false, {"second adding", "second added 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.parent->addChild(c.added, false, true), c.result);
    EXPECT_EQ(log.take(), c.events);
  }
  EXPECT_EQ(child->getParent(), second);
  EXPECT_TRUE(first->getChildren().empty());
  EXPECT_EQ(child->getRefCount(), 1) << "a move without adopting keeps the count";

  EXPECT_FALSE(first->removeChild(child));
  EXPECT_EQ(log.take(), (Events{"child removing", "child removed 0"}));
  EXPECT_FALSE(first->removeChild(nullptr));
  EXPECT_TRUE(first->addChild(nullptr, false, true));
  EXPECT_TRUE(log.take().empty());

  // Raises the count to 2, so that the parent giving up its reference leaves 1 and the child
  // outlives its removal.
  child->retain();
  EXPECT_TRUE(second->removeChild(child));
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_EQ(child->getRefCount(), 1);
  EXPECT_EQ(grandchild->getParent(), child);
  child->release();  // takes the grandchild with it
}

TEST_F(Window, ChildrenKeepTheirDepthOrderWhateverMovesThem) {
  GUIWindow* parent = window(L"P", 0, 0, 90, 60);
  GUIWindow* a = window(L"a", 0, 0, 1, 1);
  GUIWindow* b = window(L"b", 0, 0, 1, 1);
  GUIWindow* c = window(L"c", 0, 0, 1, 1);
  a->getDrawOptions().ebene = 5;
  c->getDrawOptions().ebene = 5;
  for (GUIWindow* child : {a, b, c}) {
    parent->addChild(child, false, true);
  }
  EXPECT_EQ(names(parent->getChildren()), (Names{L"b", L"a", L"c"}));

  parent->bringChildToFront(b);  // never past a deeper sibling
  EXPECT_EQ(names(parent->getChildren()), (Names{L"b", L"a", L"c"}));
  // The front is the end of the list, within the windows of the same depth. Sending a back then
  // puts it before c again, yet not before b, whose depth is 0.
  a->bringToFront();
  EXPECT_EQ(names(parent->getChildren()), (Names{L"b", L"c", L"a"}));
  a->sendToBack();
  EXPECT_EQ(names(parent->getChildren()), (Names{L"b", L"a", L"c"}));
  GUIWindow* d = window(L"d", 0, 0, 1, 1);
  d->getDrawOptions().ebene = 5;
  parent->addChild(d, false, false);  // first among its depth
  EXPECT_EQ(names(parent->getChildren()), (Names{L"b", L"d", L"a", L"c"}));
}

TEST_F(Window, BringingToFrontClimbsWhileWindowsAllowItUpToTheTopWindows) {
  load(
      L"<GUI><WINDOW NAME=\"T1\"><WINDOW NAME=\"inner\"><WINDOW NAME=\"x\"/>"
      L"<WINDOW NAME=\"y\"/></WINDOW><WINDOW NAME=\"sibling\"/></WINDOW>"
      L"<WINDOW NAME=\"T2\"/></GUI>");
  auto topNames = [] {
    std::vector<GUIWindow*> tops;
    system().collectTopWindows(tops);
    return names(tops);
  };
  GUIWindow* t1 = system().findWindow(L"T1");
  GUIWindow* inner = system().findWindow(L"inner");
  // The flag is asked of the window the climb arrives at: x still moves among its siblings, then
  // inner refuses and T1 keeps its place.
  inner->getOptions().canBringToFront = false;
  system().findWindow(L"x")->bringToFront();
  EXPECT_EQ(names(inner->getChildren()), (Names{L"y", L"x"}));
  EXPECT_EQ(names(t1->getChildren()), (Names{L"inner", L"sibling"})) << "stops at inner";
  EXPECT_EQ(topNames(), (Names{L"T1", L"T2"}));

  inner->getOptions().canBringToFront = true;
  system().findWindow(L"y")->bringToFront();
  EXPECT_EQ(names(t1->getChildren()), (Names{L"sibling", L"inner"}));
  EXPECT_EQ(topNames(), (Names{L"T2", L"T1"}));

  // A part that hands the move to its owner.
  GUIWindow* y = system().findWindow(L"y");
  // Now y keeps its own place and passes the request on: inner goes to the back in T1, and T1 goes
  // behind T2.
  y->getOptions().bringParentToFront = true;
  y->sendToBack();
  EXPECT_EQ(names(inner->getChildren()), (Names{L"x", L"y"}));
  EXPECT_EQ(names(t1->getChildren()), (Names{L"inner", L"sibling"}));
  EXPECT_EQ(topNames(), (Names{L"T1", L"T2"}));
}

TEST_F(Window, DestructionRemovesTheChildrenLastFirstAndLetsHeldOnesLive) {
  // Made with new instead of window(), because the fixture would release it a second time at the
  // end.
  GUIWindow* parent = new GUIWindow(system(), L"P");
  GUIWindow* kept = window(L"kept", 0, 0, 1, 1, parent);
  window(L"dropped", 0, 0, 1, 1, parent);
  SignalLog log;
  log.follow(*parent);
  kept->retain();
  parent->release();
  // The log reads the child's name in childRemoved, so dropped has to stay alive until that signal
  // has gone out.
  EXPECT_EQ(log.take(),
            (Events{"dropped removing", "dropped removed 1", "kept removing", "kept removed 1"}));
  EXPECT_EQ(kept->getParent(), nullptr);
  EXPECT_EQ(kept->getRefCount(), 1);
  kept->release();
}

// A receiver that takes a window's children away while they are updated.
struct Remover : sigslot::has_slots<> {
  // Needs a window with a parent. The release may end w itself while its own signal is still
  // running.
  void onReached(GUIWindow& w, Zelvo::GUIAnimationsGoal&) { w.getParent()->releaseChildren(); }
};

TEST_F(Window, UpdateRunsTheMarkBlendAndSurvivesChildrenLeavingOnTheWay) {
  struct Case {
    double activeBlend;
    std::vector<double> markBlend;  // after each update of 0.125 s
  };
  // The blend grows by dt / activeBlend and stops at 1: 0.125 / 0.25 = 0.5, then 1.0, then still
  // 1.0. A duration of 0 goes straight to 1.
  const Case cases[] = {{0.25, {0.5, 1.0, 1.0}}, {0.0, {1.0, 1.0, 1.0}}};
  for (const Case& c : cases) {
    GUIWindow* w = window(L"w", 0, 0, 10, 10);
    w->getDrawOptions().activeBlend = c.activeBlend;
    w->getInputState().mouseOver = true;
    for (double expected : c.markBlend) {
      w->update(0.125);
      EXPECT_DOUBLE_EQ(w->getInputState().markBlend, expected) << c.activeBlend;
    }
    EXPECT_DOUBLE_EQ(w->getInputState().timeMouseOver, 0.375);
  }

  GUIWindow* parent = window(L"P", 0, 0, 10, 10);
  // The parent holds the one reference to both children, so releasing them during the first one's
  // update takes away a sibling the parent has yet to reach.
  GUIWindow* first = window(L"first", 0, 0, 1, 1, parent);
  window(L"second", 0, 0, 1, 1, parent);
  Remover remover;
  first->goalReached.connect(&remover, &Remover::onReached);
  first->blendToGoal(L"", -1.0);  // ends at the next update
  parent->getInputState().pressed = true;
  parent->update(0.25);
  EXPECT_TRUE(parent->getChildren().empty());
  // The parent's own timers advance by the full step although its children left during it. Nothing
  // gave it the focus, so the unfocused time runs too.
  EXPECT_DOUBLE_EQ(parent->getInputState().timePressed, 0.25);
  EXPECT_DOUBLE_EQ(parent->getInputState().timeUnfocused, 0.25);
}

}  // namespace
