// Laying out window trees: top windows against the display, children
// against their parent, the layout manager between the two, and the
// layout-changed signal.

#include "GUIWindowTestSupport.h"

namespace {

using gui_test::Events;
using gui_test::SignalLog;
using Zelvo::FloatRect;
using Zelvo::GUIWindow;

// Two small GUI files are loaded on the 96 x 64 display, and the screen rectangles that result are
// compared with figures worked out by hand. Loading already lays the windows out, so a later
// updateLayout shows what a further pass changes. The log is attached after the load and therefore
// misses the first layout.
class WindowLayout : public gui_test::WindowTest {};

// Needs a real window: findWindow gives nullptr for an unknown name. The trace tells which window
// failed.
void expectRect(const GUIWindow* w, const FloatRect& expected) {
  SCOPED_TRACE(std::string(w->getName().begin(), w->getName().end()));
  const FloatRect& r = w->getScreenRect();
  EXPECT_FLOAT_EQ(r.left, expected.left);
  EXPECT_FLOAT_EQ(r.top, expected.top);
  EXPECT_FLOAT_EQ(r.right, expected.right);
  EXPECT_FLOAT_EQ(r.bottom, expected.bottom);
}

TEST_F(WindowLayout, ATreeIsLaidOutFromTheDisplayDown) {
  // Half starts at 0.5 * 96 = 48. Square takes its height of 32 as width and ends at 96. Squeezed
  // runs from 48 to 48 - 60 = -12, middle 18, and a width of 20 about that gives 8 to 28.
  load(
      L"<GUI><WINDOW NAME=\"screen\"><WINDOW_PARAMS><GUIRECT><POS_TL/>"
      L"<SIZE X_REL=\"1\" Y_REL=\"1\"/></GUIRECT></WINDOW_PARAMS>"
      L"<WINDOW NAME=\"half\"><WINDOW_PARAMS><GUIRECT><POS_TL X_REL=\"0.5\"/>"
      L"<SIZE X_REL=\"0.5\" Y_REL=\"0.5\"/></GUIRECT></WINDOW_PARAMS>"
      L"<WINDOW NAME=\"square\"><WINDOW_PARAMS><GUIRECT PARAMS_X=\"AS_VERH\"><PARAMS X_REL=\"1\"/>"
      L"<POS_TR X_REL=\"1\"/><SIZE Y_REL=\"1\"/></GUIRECT></WINDOW_PARAMS></WINDOW>"
      L"<WINDOW NAME=\"squeezed\"><WINDOW_PARAMS><MIN_SIZE X_OFF=\"20\"/><GUIRECT><POS_TL/>"
      L"<SIZE X_OFF=\"-60\" Y_OFF=\"4\"/></GUIRECT></WINDOW_PARAMS></WINDOW>"
      L"</WINDOW></WINDOW></GUI>");
  GUIWindow* screen = system().findWindow(L"screen");
  expectRect(screen, {0, 0, 96, 64});
  expectRect(system().findWindow(L"half"), {48, 0, 96, 32});
  // As wide as high, its right edge kept.
  expectRect(system().findWindow(L"square"), {64, 0, 96, 32});
  // Collapsed to the middle of its reversed extent, then widened to the
  // minimum about it.
  expectRect(system().findWindow(L"squeezed"), {8, 0, 28, 4});

  SignalLog log;
  GUIWindow* half = system().findWindow(L"half");
  GUIWindow* square = system().findWindow(L"square");
  log.follow(*screen);
  log.follow(*half);
  log.follow(*square);
  screen->updateLayout();
  EXPECT_TRUE(log.take().empty()) << "nothing moved";
  // With the left anchor, X_REL 1 places the left edge: 48 + 48 = 96, outside the parent. Screen
  // and half keep their rectangles and stay silent.
  square->getRect().anchor = Zelvo::GUIRect::kAnchorTop | Zelvo::GUIRect::kAnchorLeft;
  screen->updateLayout();  // reaches the square all the same
  EXPECT_EQ(log.take(), (Events{"square layoutChanged"}));
  expectRect(square, {96, 0, 128, 32});
  // Half shifts to 40..88 and carries the square along; the parent reports first.
  half->getRect().pos.offX = -8;
  half->updateLayout();
  EXPECT_EQ(log.take(), (Events{"half layoutChanged", "square layoutChanged"}));
  EXPECT_EQ(square->getRect().getEffectiveSize(*half).offX, 32.0f);
}

TEST_F(WindowLayout, TheLayoutManagerArrangesTheChildrenBeforeTheyLayThemselvesOut) {
  load(
      L"<GUI><WINDOW NAME=\"panel\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"10\" Y_OFF=\"10\"/>"
      L"<SIZE X_OFF=\"60\" Y_OFF=\"40\"/></GUIRECT><OPTIONS LAYOUTMANAGER=\"DEFAULT\"/>"
      L"</WINDOW_PARAMS>"
      L"<WINDOW NAME=\"bar\"><WINDOW_PARAMS><GUIRECT><POS_TL/><SIZE Y_OFF=\"8\"/></GUIRECT>"
      L"<OPTIONS LAYOUT_PARAM=\"TOP\"/></WINDOW_PARAMS></WINDOW>"
      L"<WINDOW NAME=\"body\"><WINDOW_PARAMS><OPTIONS LAYOUT_PARAM=\"FILL\"/></WINDOW_PARAMS>"
      L"</WINDOW>"
      L"<WINDOW NAME=\"free\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"1\"/>"
      L"<SIZE X_OFF=\"2\" Y_OFF=\"2\"/></GUIRECT></WINDOW_PARAMS></WINDOW></WINDOW></GUI>");
  // The panel covers 10..70 by 10..50. The bar takes 8 off the top, the body fills the rest, and
  // free, without a LAYOUT_PARAM, is placed against the whole panel.
  expectRect(system().findWindow(L"bar"), {10, 10, 70, 18});
  expectRect(system().findWindow(L"body"), {10, 18, 70, 50});
  expectRect(system().findWindow(L"free"), {11, 10, 13, 12});

  // Moving a child to another parent lays it out there.
  GUIWindow* free = system().findWindow(L"free");
  GUIWindow* other = window(L"other", 50, 50, 20, 10);
  other->addChild(free, false, true);
  expectRect(free, {51, 50, 53, 52});
}

}  // namespace
