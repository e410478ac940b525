// What windows do with the mouse: hit tests, presses and releases with the
// click rule, focus, mouse-over, the overlap test and dragging.

#include "GUIWindowTestSupport.h"
#include <input/MouseState.h>

namespace {

using gui_test::Events;
using gui_test::SignalLog;
using Zelvo::GUIWindow;

// The tests call the windows' handlers directly, so a press reaches the chosen window without a
// hit test or the mouse position choosing it.
class WindowInput : public gui_test::WindowTest {
 protected:
  Zelvo::MouseState mouse;
};

// An inputIgnore of 1 lets the query through to whatever lies behind but still offers it to the
// children. A value of 2 takes the query itself and shuts the children off: (14, 46) lies inside
// closedChild, yet "closed" is hit.
TEST_F(WindowInput, HitTestsFindTheTopMostWindowThatTakesTheQuery) {
  GUIWindow* root = window(L"root", 0, 0, 80, 60);
  root->getOptions().drawInClientOnly = true;
  GUIWindow* ignore = window(L"ignore", 10, 10, 30, 30, root);
  ignore->getOptions().inputIgnore = 1;
  window(L"inner", 5, 5, 10, 10, ignore);
  window(L"part", 50, 10, 20, 20, root)->getOptions().activateParent = true;
  GUIWindow* closed = window(L"closed", 10, 42, 20, 15, root);
  closed->getOptions().inputIgnore = 2;
  window(L"closedChild", 2, 2, 5, 5, closed);
  window(L"hidden", 40, 40, 10, 10, root)->getOptions().visible = false;
  window(L"out", 70, 50, 20, 20, root);

  struct Case {
    float x, y;
    std::uint32_t query;
    const wchar_t* hit;  // empty: none
  };
  // "out" covers 70 to 90 across and the clipping root ends at 80, so x 75 hits it and x 85 hits
  // nothing. "part" ends exactly at (70, 30), which still counts as inside.
  const Case cases[] = {
      {20, 20, GUIWindow::kHitPress, L"inner"},  // below an ignored window
      {12, 12, GUIWindow::kHitPress, L"root"},
      {12, 12, GUIWindow::kHitHover, L"root"},
      {60, 20, GUIWindow::kHitHover, L"root"},  // a part hands the hover to its owner
      {60, 20, GUIWindow::kHitPress, L"part"},
      {70, 30, GUIWindow::kHitPress, L"part"},  // right and bottom edges belong to it
      {14, 46, GUIWindow::kHitPress, L"closed"},
      {45, 45, GUIWindow::kHitPress, L"root"},  // under the hidden one
      {75, 55, GUIWindow::kHitPress, L"out"},
      {85, 55, GUIWindow::kHitPress, L""},  // outside the clipping parent
      {81, 20, GUIWindow::kHitPress, L""},
  };
  const Zelvo::FloatRect screen(0, 0, 96, 64);
  for (const Case& c : cases) {
    GUIWindow* hit = root->hitTest(D3DXVECTOR2(c.x, c.y), screen, c.query);
    EXPECT_EQ(hit ? hit->getName() : L"", c.hit) << c.x << "," << c.y << " query " << c.query;
  }
}

// The texture is as large as the window, so a position is also a texel. The left half has alpha
// 0x0F = 15 and is missed, the right half 0x10 = 16 and is hit. x 8 is on the window's edge, which
// a plain hit test would accept, but past the last texel, 7.
TEST_F(WindowInput, TheTextureTestNeedsAnAlphaOfSixteenInsideTheTexture) {
  GUIWindow* w = window(L"w", 0, 0, 8, 8);
  w->getOptions().useTextureCheck = true;
  const Zelvo::FloatRect screen(0, 0, 96, 64);
  EXPECT_EQ(w->hitTest(D3DXVECTOR2(6, 2), screen, GUIWindow::kHitPress), nullptr)
      << "no texture: nothing to hit";
  w->getDrawOptions().setTexNormal(
      makeTexture(8, 8, [](int x, int) { return x < 4 ? 0x0FFFFFFFu : 0x10FFFFFFu; }));
  struct Case {
    float x;
    bool hit;
  };
  for (const Case& c : {Case{2, false}, Case{6, true}, Case{8, false}}) {
    EXPECT_EQ(w->hitTest(D3DXVECTOR2(c.x, 2), screen, GUIWindow::kHitPress) == w, c.hit) << c.x;
  }
}

// Held time is what update() adds up, not a clock. The left button clicks from 0 up to and
// including 0.5, while the right button needs more than 0 and less than 0.5. A click is reported
// before the release.
TEST_F(WindowInput, AReleaseIsAClickWithinHalfASecondOfUpdateTime) {
  struct Case {
    bool left;
    double heldFor;  // < 0: no update between press and release
    Events events;
  };
  const Case cases[] = {
      {true, -1, {"w leftDown 1", "w leftClick", "w leftUp 1"}},
      {true, 0.5, {"w leftDown 1", "w leftClick", "w leftUp 1"}},
      {true, 0.6, {"w leftDown 1", "w leftUp 1"}},
      {false, -1, {"w rightDown 1", "w rightUp 1"}},
      {false, 0.25, {"w rightDown 1", "w rightClick", "w rightUp 1"}},
      {false, 0.5, {"w rightDown 1", "w rightUp 1"}},
  };
  // One window serves all cases, so every press has to start the time afresh: the right click at
  // 0.25 would fail if the earlier 0.5 and 0.6 still counted.
  GUIWindow* w = window(L"w", 0, 0, 10, 10);
  SignalLog log;
  log.follow(*w);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldFor);
    c.left ? w->onLeftButtonDown(mouse) : w->onRightButtonDown(mouse);
    if (c.heldFor >= 0) {
      w->update(c.heldFor);
    }
    c.left ? w->onLeftButtonUp(mouse) : w->onRightButtonUp(mouse);
    EXPECT_EQ(log.take(), c.events);
    EXPECT_TRUE(w->getInputState().pressed) << "a release leaves it set";
  }
}

// With inputToParent the parent handles the press as its own, click included, and the child
// neither reports anything nor becomes pressed.
TEST_F(WindowInput, ButtonsGoToTheParentOrOnlyReportThatTheyAreIgnored) {
  GUIWindow* parent = window(L"parent", 0, 0, 50, 50);
  GUIWindow* child = window(L"child", 0, 0, 10, 10, parent);
  SignalLog log;
  log.follow(*parent);
  log.follow(*child);
  child->getOptions().inputToParent = true;
  child->onLeftButtonDown(mouse);
  child->onLeftButtonUp(mouse);
  EXPECT_EQ(log.take(), (Events{"parent leftDown 1", "parent leftClick", "parent leftUp 1"}));
  EXPECT_FALSE(child->getInputState().pressed);

  // inputToParent is still set, so this shows that ignoring comes first: the child reports 0 and
  // the parent hears nothing.
  child->getOptions().inputIgnore = 1;
  child->onRightButtonDown(mouse);
  child->onRightButtonUp(mouse);
  EXPECT_EQ(log.take(), (Events{"child rightDown 0", "child rightUp 0"}));
}

// The system holds one focus window and one mouse-over window. The old one is told of its loss
// before the new one is told of its gain, and a part with activateParent passes both on to its
// owner.
TEST_F(WindowInput, FocusAndMouseOverMoveFromWindowToWindowThroughTheSystem) {
  GUIWindow* a = window(L"a", 0, 0, 10, 10);
  GUIWindow* b = window(L"b", 0, 0, 10, 10);
  GUIWindow* part = window(L"part", 0, 0, 5, 5, b);
  part->getOptions().activateParent = true;
  SignalLog log;
  log.follow(*a);
  log.follow(*b);

  a->setFocus(true);
  part->setFocus(true);  // the owner takes it
  EXPECT_EQ(log.take(), (Events{"a focusGained", "a focusLost", "b focusGained"}));
  EXPECT_EQ(system().getFocusWindow(), b);
  EXPECT_EQ(b->getRefCount(), 2) << "the system holds the focus window";
  // Neither call changes anything: b already has the focus, and a cannot give up a focus it does
  // not hold, so b must keep it.
  b->setFocus(true);
  a->setFocus(false);
  EXPECT_TRUE(log.take().empty());
  b->setFocus(false);
  EXPECT_EQ(log.take(), (Events{"b focusLost"}));
  EXPECT_EQ(system().getFocusWindow(), nullptr);

  a->setMouseOver(true, nullptr);
  part->setMouseOver(true, nullptr);
  EXPECT_EQ(log.take(), (Events{"a mouseEnter", "a mouseLeave", "b mouseEnter"}));
  EXPECT_EQ(system().getMouseOverWindow(), b);
  b->setMouseOver(false, nullptr);
  EXPECT_EQ(log.take(), (Events{"b mouseLeave"}));
  EXPECT_EQ(system().getMouseOverWindow(), nullptr);
  // Back to the test's own reference: the system has let go for both focus and mouse-over. One
  // left behind would keep the window alive after its release.
  EXPECT_EQ(b->getRefCount(), 1);
}

// "From above" means drawn later, either as a later sibling or in a later top window, so the order
// of the nodes matters. That is why "d" stands before "c": c covers it, but it does not cover c.
TEST_F(WindowInput, WindowsDrawnLaterOverlapOnWholePixelsOnly) {
  load(
      L"<GUI><WINDOW NAME=\"T1\"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF=\"60\" Y_OFF=\"60\"/>"
      L"</GUIRECT></WINDOW_PARAMS>"
      L"<WINDOW NAME=\"a\"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE X_OFF=\"20\" Y_OFF=\"20\"/>"
      L"</GUIRECT></WINDOW_PARAMS></WINDOW>"
      L"<WINDOW NAME=\"b\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"10\" Y_OFF=\"10\"/>"
      L"<SIZE X_OFF=\"20\" Y_OFF=\"20\"/></GUIRECT></WINDOW_PARAMS></WINDOW>"
      L"<WINDOW NAME=\"d\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"25\" Y_OFF=\"45\"/>"
      L"<SIZE X_OFF=\"10\" Y_OFF=\"10\"/></GUIRECT></WINDOW_PARAMS></WINDOW>"
      L"<WINDOW NAME=\"c\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"20\" Y_OFF=\"40\"/>"
      L"<SIZE X_OFF=\"10.5\" Y_OFF=\"10\"/></GUIRECT></WINDOW_PARAMS></WINDOW></WINDOW>"
      L"<WINDOW NAME=\"T2\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"30\" Y_OFF=\"30\"/>"
      L"<SIZE X_OFF=\"20\" Y_OFF=\"20\"/></GUIRECT></WINDOW_PARAMS></WINDOW></GUI>");
  struct Case {
    const wchar_t* name;
    bool overlapped;
  };
  // a covers 0 to 20 and b begins at 10, so they overlap. b ends at (30, 30), exactly where T2
  // begins, which is no overlap. c ends at 30.5, and the half pixel does not count either.
  const Case cases[] = {
      {L"a", true},    // by its later sibling
      {L"b", false},   // T2 only touches its corner
      {L"d", true},    // by its sibling and by the later top window
      {L"c", false},   // reaches 30.5: T2 at 30 still only touches
      {L"T2", false},  // last
  };
  for (const Case& c : cases) {
    EXPECT_EQ(system().findWindow(c.name)->isOverlappedFromAbove(), c.overlapped) << c.name;
  }

  // A press takes the focus only on an overlapped window.
  GUIWindow* a = system().findWindow(L"a");
  GUIWindow* b = system().findWindow(L"b");
  // b goes first, while no window has the focus; after the press on a, a missing change could no
  // longer be seen.
  b->onLeftButtonDown(mouse);
  EXPECT_EQ(system().getFocusWindow(), nullptr);
  a->onLeftButtonDown(mouse);
  EXPECT_EQ(system().getFocusWindow(), a);
}

// The grip has moveParent, so dragging it moves the panel, and the position is measured within the
// screen window that holds the panel.
TEST_F(WindowInput, DraggingAPartMovesTheWindowItBelongsTo) {
  GUIWindow* screen = window(L"screen", 10, 10, 80, 50);
  GUIWindow* panel = window(L"panel", 5, 5, 40, 30, screen);
  GUIWindow* grip = window(L"grip", 2, 2, 10, 5, panel);
  grip->getOptions().moveParent = true;
  SignalLog log;
  log.follow(*panel);
  log.follow(*grip);
  // Grip and panel give the same answer, the window in which the panel moves. A top window has no
  // such parent and returns null.
  EXPECT_EQ(grip->getDragWindow(), screen);
  EXPECT_EQ(panel->getDragWindow(), screen);
  EXPECT_EQ(screen->getDragWindow(), nullptr);

  // The point is the panel's new top left corner within the screen window at (10, 10), so the
  // panel lands at 10 + 20 = 30 and 10 + 15 = 25. The grip follows with its offset of 2, to 32.
  EXPECT_TRUE(grip->dragTo(D3DXVECTOR2(20, 15)));
  const Zelvo::FloatRect& r = panel->getScreenRect();
  EXPECT_FLOAT_EQ(r.left, 30);
  EXPECT_FLOAT_EQ(r.top, 25);
  EXPECT_FLOAT_EQ(r.right - r.left, 40) << "the size stays";
  EXPECT_FLOAT_EQ(grip->getScreenRect().left, 32);
  // The layout runs down the tree before "moved" is sent, so a listener to it finds the children
  // in place. The grip is laid out again but does not report a move of its own.
  EXPECT_EQ(log.take(), (Events{"panel layoutChanged", "grip layoutChanged", "panel moved"}));
}

}  // namespace
