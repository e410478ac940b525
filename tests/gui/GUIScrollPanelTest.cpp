// The scroll panel: its parts from the node or by default, the bar layout,
// children going into the panel, and scrolling by buttons, knob drags,
// explicit positions, settling and the focus window.

#include <algorithm>

#include "GUIWindowTestSupport.h"
#include <gui/GUIScrollPanel.h>
#include <input/MouseState.h>
#include <input/ZelvoAchse.h>

namespace {

using gui_test::Events;
using gui_test::SignalLog;
using Zelvo::GUIScrollPanel;
using Zelvo::GUIWindow;

using gui_test::Box;
using gui_test::box;

// Writes down the panel's scroll signals by name in the order they arrive, so a test can check
// which signals came and in what sequence. Deriving from has_slots ties the connections to this
// object: they are cut when the log goes out of scope, before the fixture releases the panel.
class ScrollLog : public sigslot::has_slots<> {
 public:
  void follow(GUIScrollPanel& s) {
    s.scrolledUp.connect(this, &ScrollLog::onUp);
    s.scrolledDown.connect(this, &ScrollLog::onDown);
    s.scrolledLeft.connect(this, &ScrollLog::onLeft);
    s.scrolledRight.connect(this, &ScrollLog::onRight);
    s.scrolledVertically.connect(this, &ScrollLog::onVertically);
    s.scrolledHorizontally.connect(this, &ScrollLog::onHorizontally);
    s.scrolled.connect(this, &ScrollLog::onScrolled);
  }
  // Hands over the recorded names and leaves the log empty, so each check sees what happened since
  // the previous one.
  Events take() {
    Events taken;
    taken.swap(events_);
    return taken;
  }

 private:
  void onUp(GUIScrollPanel&) { events_.push_back("up"); }
  void onDown(GUIScrollPanel&) { events_.push_back("down"); }
  void onLeft(GUIScrollPanel&) { events_.push_back("left"); }
  void onRight(GUIScrollPanel&) { events_.push_back("right"); }
  void onVertically(GUIScrollPanel&) { events_.push_back("vertically"); }
  void onHorizontally(GUIScrollPanel&) { events_.push_back("horizontally"); }
  void onScrolled(GUIScrollPanel&) { events_.push_back("scrolled"); }
  Events events_;
};

// Builds scroll panels of a known pixel size and keeps a list of them. The tests never release
// what make returns; a copy made with clone is not on the list and has to be released by its test.
class ScrollPanel : public gui_test::WindowTest {
 protected:
  // The panels were built on the fixture's system(), so they are released before the base class
  // tears down.
  void TearDown() override {
    for (GUIScrollPanel* s : made_) {
      s->release();
    }
    gui_test::WindowTest::TearDown();
  }

  // A scroll panel "S" of w x h pixels at the origin; `params` is the text
  // inside its "SCROLL_PANEL_PARAMS", `children` its child windows.
  GUIScrollPanel* make(const std::wstring& params, const std::wstring& attributes = L"",
                       float w = 300, float h = 200, const std::wstring& children = L"") {
    auto* s = new GUIScrollPanel(
        system(), gui_test::parse(L"<WINDOW NAME=\"S\"><SCROLL_PANEL_PARAMS " + attributes + L">" +
                                  params + L"</SCROLL_PANEL_PARAMS>" + children + L"</WINDOW>"));
    // The size is set after construction, so the layout has to run once more before a test may
    // read the box of any part.
    s->getRect().pos = {0, 0, 0, 0};
    s->getRect().size = {0, 0, w, h};
    s->getMaxSize() = {-1, -1, 0, 0};
    s->updateLayout();
    made_.push_back(s);
    return s;
  }

  // A content window of w x h at (x, y) in the panel.
  static GUIWindow* item(GUIScrollPanel* s, const std::wstring& name, float x, float y, float w,
                         float h) {
    // The returned window is not released by the tests: after a successful add the panel holds it.
    // A test that wants to look at it after removal must retain it first.
    auto* made = new GUIWindow(system(), name);
    made->getRect().pos = {0, 0, x, y};
    made->getRect().size = {0, 0, w, h};
    made->getMaxSize() = {-1, -1, 0, 0};
    EXPECT_TRUE(s->addChild(made, true, true));
    return made;
  }

  // n windows of 100 x h stacked from the top.
  static void stack(GUIScrollPanel* s, int n, float h) {
    // The names count from item0, so with h = 40 the window item8 covers 320 to 360.
    for (int i = 0; i < n; ++i) {
      item(s, L"item" + std::to_wstring(i), 0, h * static_cast<float>(i), 100, h);
    }
  }

  // Fires the button's signal directly, with no mouse position or hit test involved.
  static void click(GUIWindow* button) { button->leftClick.emit(*button); }

 private:
  std::vector<GUIScrollPanel*> made_;
};

// The node describes just the vertical knob, so every other part checked here is built by default
// and named after the panel "S" plus a suffix.
TEST_F(ScrollPanel, PartsComeFromTheNodeOrByDefaultAndNodeChildrenGoIntoThePanel) {
  GUIScrollPanel* s =
      make(L"<VERTICAL_PARAMS><SCROLL_BUTTON NAME=\"knob\" TYPE=\"WINDOW\"/></VERTICAL_PARAMS>",
           L"VERTICAL_SCROLL=\"1\"", 300, 200, L"<WINDOW NAME=\"content\"/>");
  EXPECT_EQ(s->getPanel()->getName(), L"S_Panel");
  EXPECT_EQ(s->getUpButton()->getName(), L"S_Hoch");
  EXPECT_EQ(s->getDownButton()->getName(), L"S_Runter");
  EXPECT_EQ(s->getVerticalTrack()->getName(), L"S_Grenze_TB");
  EXPECT_EQ(s->getLeftButton()->getName(), L"S_Links");
  EXPECT_EQ(s->getRightButton()->getName(), L"S_Rechts");
  EXPECT_EQ(s->getHorizontalKnob()->getName(), L"S_Scroll_RL");
  EXPECT_EQ(s->getHorizontalTrack()->getName(), L"S_Grenze_RL");
  // The node's knob serves, renamed, inside its track, and can be dragged.
  GUIWindow* knob = s->getVerticalKnob();
  EXPECT_EQ(knob->getName(), L"S_Scroll_TB");
  EXPECT_EQ(knob->getParent(), s->getVerticalTrack());
  EXPECT_TRUE(knob->getOptions().mouseMove);

  // The node lists the content directly under the scroll panel, yet it ends up one level deeper;
  // findWindow still reaches it from the outside.
  GUIWindow* content = s->findWindow(L"content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->getParent(), s->getPanel());
  EXPECT_TRUE(s->getPanel()->getOptions().drawInClientOnly);
}

TEST_F(ScrollPanel, BarsAreLaidOutAroundThePanel) {
  struct Case {
    const wchar_t* attributes;
    // Parts are named by their getter because each case builds its own panel. A Box holds left,
    // top, width and height.
    std::vector<std::pair<GUIWindow* (GUIScrollPanel::*)() const, Box>> boxes;
  };
  // With bars 50 wide, the vertical track gets what the two buttons leave: 200 - 2 * 50 = 100.
  // With both bars the corner goes too, leaving 50 vertically and 300 - 50 - 2 * 50 = 150
  // horizontally. In the relative case "1 2 20" gives 300 / 20 = 15 wide and 200 * 2 / 20 = 20
  // high.
  const Case cases[] = {
      {L"VERTICAL_SCROLL=\"1\"",
       {{&GUIScrollPanel::getPanel, {0, 0, 250, 200}},
        {&GUIScrollPanel::getUpButton, {250, 0, 50, 50}},
        {&GUIScrollPanel::getDownButton, {250, 150, 50, 50}},
        {&GUIScrollPanel::getVerticalTrack, {250, 50, 50, 100}}}},
      // The bottom-right 50 x 50 corner stays empty.
      {L"VERTICAL_SCROLL=\"1\" HORIZONTAL_SCROLL=\"1\"",
       {{&GUIScrollPanel::getPanel, {0, 0, 250, 150}},
        {&GUIScrollPanel::getDownButton, {250, 100, 50, 50}},
        {&GUIScrollPanel::getVerticalTrack, {250, 50, 50, 50}},
        {&GUIScrollPanel::getLeftButton, {0, 150, 50, 50}},
        {&GUIScrollPanel::getRightButton, {200, 150, 50, 50}},
        {&GUIScrollPanel::getHorizontalTrack, {50, 150, 150, 50}}}},
      // Relative bar sizes 1/20 and 2/20 of the scroll panel.
      {L"VERTICAL_SCROLL=\"1\" SIZE_ABSOLUT=\"0\" SIZE_RELATIV=\"1 2 20\"",
       {{&GUIScrollPanel::getPanel, {0, 0, 285, 200}},
        {&GUIScrollPanel::getUpButton, {285, 0, 15, 20}}}},
  };
  for (const Case& c : cases) {
    GUIScrollPanel* s = make(L"", c.attributes);
    for (const auto& [part, expected] : c.boxes) {
      EXPECT_EQ(box((s->*part)()), expected) << (s->*part)()->getName();
    }
  }
}

TEST_F(ScrollPanel, ShowingTheSameBarsAgainLaysNothingOut) {
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\"");
  SignalLog log;
  // Connected after make, so the signals of the first layout are not in the log.
  log.follow(*s);
  // The arguments are horizontal, then vertical; this is the state the panel already has.
  s->setScrollBars(false, true);
  EXPECT_EQ(log.take(), Events{});
  s->setScrollBars(false, false);
  EXPECT_FALSE(log.take().empty());
  // A hidden bar's button is detached but still exists, so its getter keeps returning it.
  EXPECT_EQ(s->getUpButton()->getParent(), nullptr);
  EXPECT_EQ(box(s->getPanel()), (Box{0, 0, 300, 200}));
}

TEST_F(ScrollPanel, ChildrenAreAddedToAndRemovedFromThePanel) {
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\"");
  // Scrolled before the child is added: the child asks for 10 and must land at 10 - 30 = -20 to
  // line up with content that has already moved.
  s->setScrollPosition(0, -30);
  GUIWindow* child = item(s, L"child", 0, 10, 100, 20);
  EXPECT_EQ(child->getParent(), s->getPanel());
  const std::vector<GUIWindow*>& own = s->getChildren();
  EXPECT_EQ(std::count(own.begin(), own.end(), child), 0);
  // New content carries the shift all content carries.
  EXPECT_EQ(child->getRect().pos.offY, -20.0f);

  // Removal gives up the panel's hold on the child; the extra reference keeps it alive until its
  // parent has been checked.
  child->retain();
  EXPECT_TRUE(s->removeChild(child));
  EXPECT_EQ(child->getParent(), nullptr);
  EXPECT_TRUE(s->getPanel()->getChildren().empty());
  child->release();
}

TEST_F(ScrollPanel, KnobShowsTheVisibleShareOfTheContent) {
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\"");
  // Without content the knob fills its track.
  EXPECT_EQ(box(s->getVerticalKnob()), box(s->getVerticalTrack()));
  stack(s, 2, 200);  // 400 pixels in a 200-pixel panel
  // The panel shows 200 of 400 pixels, so the knob takes half of the 100-pixel track.
  EXPECT_EQ(box(s->getVerticalKnob()), (Box{250, 50, 50, 50}));
  // The request is cut to the 200 pixels that overhang. Scrolling down moves content up, so the
  // position is negative. The knob's relative top is 200 / 400 = 0.5, which puts it at 50 + 0.5 *
  // 100 = 100 on screen.
  s->scrollBy(GUIScrollPanel::kDown, 1000);
  EXPECT_EQ(s->getScrollY(), -200.0f);
  EXPECT_EQ(s->getVerticalKnob()->getRect().pos.relY, 0.5f);
  EXPECT_EQ(box(s->getVerticalKnob()), (Box{250, 100, 50, 50}));
}

TEST_F(ScrollPanel, ButtonStepsStopAtTheEndOfTheContentButStillReport) {
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\"");
  item(s, L"a", 0, 0, 100, 200);
  item(s, L"b", 0, 15, 100, 200);  // bottom overhang 15
  ScrollLog log;
  log.follow(*s);
  // The default step is at least the 15 pixels of overhang, so one click already reaches the end.
  // The second click moves nothing but sends the same three signals, the direction first and the
  // general one last.
  click(s->getDownButton());
  EXPECT_EQ(box(s->findWindow(L"a"))[1], -15.0f);
  EXPECT_EQ(log.take(), (Events{"down", "vertically", "scrolled"}));
  click(s->getDownButton());
  EXPECT_EQ(box(s->findWindow(L"a"))[1], -15.0f);
  EXPECT_EQ(log.take(), (Events{"down", "vertically", "scrolled"}));
  click(s->getUpButton());
  EXPECT_EQ(box(s->findWindow(L"a"))[1], 0.0f);
  EXPECT_EQ(log.take(), (Events{"up", "vertically", "scrolled"}));
}

// The wheel scrolls the panel under the mouse by its buttons' step: away
// from the user up, towards the user down; elsewhere it does nothing.
TEST_F(ScrollPanel, TheWheelOverTheContentScrollsItByOneStep) {
  GUIScrollPanel* s = make(L"<VERTICAL_PARAMS SCROLL_CHANGE=\"30\"/>", L"VERTICAL_SCROLL=\"1\"");
  // 400 pixels in 200 leave 200 to scroll, so steps of 30 stay clear of the end and can be counted
  // exactly.
  stack(s, 4, 100);
  system().turnWheel(false);  // over nothing
  EXPECT_EQ(s->getScrollY(), 0.0f);
  // The mouse is over a child, not over the scroll panel itself, so the wheel has to find its way
  // up to the panel that scrolls.
  system().setMouseOverWindow(s->findWindow(L"item0"));
  system().turnWheel(false);
  system().turnWheel(false);
  EXPECT_EQ(s->getScrollY(), -60.0f);
  system().turnWheel(true);
  EXPECT_EQ(s->getScrollY(), -30.0f);
  // Cleared so that the system is not left pointing at a window TearDown is about to release.
  system().setMouseOverWindow(nullptr);
}

// The wheel as the input interface reports it: each turn its part ("W+" or
// "W-") and then its signed axis, with 120 counts a notch in delta Z. Each
// notch is one step, and a move of the mouse scrolls nothing.
TEST_F(ScrollPanel, TheWheelsSignalsScrollOneStepPerNotch) {
  GUIScrollPanel* s = make(L"<VERTICAL_PARAMS SCROLL_CHANGE=\"30\"/>", L"VERTICAL_SCROLL=\"1\"");
  stack(s, 4, 100);
  system().setMouseOverWindow(s->findWindow(L"item0"));
  Zelvo::MouseState mouse;
  // Sends both signals of one turn with the same delta. If both were counted, a single notch would
  // scroll 60 instead of 30.
  const auto notch = [&](float delta) {
    mouse.deltaZ = delta;
    system().onMouseMove(mouse, delta > 0 ? Zelvo::ACHSE_W_POS : Zelvo::ACHSE_W_NEG);
    system().onMouseMove(mouse, Zelvo::ACHSE_W);
  };
  notch(-120.0f);
  EXPECT_EQ(s->getScrollY(), -30.0f);
  // 240 counts are two notches in one report, so the position moves by 2 * 30 from -30 to -90.
  notch(-240.0f);
  EXPECT_EQ(s->getScrollY(), -90.0f);
  notch(120.0f);
  EXPECT_EQ(s->getScrollY(), -60.0f);
  mouse.deltaZ = 0.0f;
  mouse.deltaY = 5.0f;
  system().onMouseMove(mouse, Zelvo::ACHSE_Y);
  EXPECT_EQ(s->getScrollY(), -60.0f);
  system().setMouseOverWindow(nullptr);
}

TEST_F(ScrollPanel, StepsMayBeAShareOfThePanel) {
  // The first number is in pixels, the second a share of the panel's height: 0 + 0.5 * 200 = 100
  // per click.
  GUIScrollPanel* s = make(L"<VERTICAL_PARAMS SCROLL_CHANGE=\"0 0.5\"/>", L"VERTICAL_SCROLL=\"1\"");
  stack(s, 4, 100);
  click(s->getDownButton());
  EXPECT_EQ(s->getScrollY(), -100.0f);
}

TEST_F(ScrollPanel, RasteredKnobDragSnapsToWholeChildSteps) {
  GUIScrollPanel* s = make(L"<VERTICAL_PARAMS SCROLL_RASTER=\"1\"/>", L"VERTICAL_SCROLL=\"1\"");
  stack(s, 4, 100);  // 400 in 200: the knob is half the 100-pixel track
  // The position is measured within the track. 60 of its 100 pixels stand for 240 of the 400
  // content pixels; the content stops at 200, which is two whole children and also its end.
  s->getVerticalKnob()->dragTo({0, 60});
  EXPECT_EQ(s->getOverhangTop(), 200.0f);
  EXPECT_EQ(s->getScrollY(), -200.0f);
  // The knob jumps to its step, and a sideways drag is undone.
  EXPECT_EQ(box(s->getVerticalKnob()), (Box{250, 100, 50, 50}));
  s->getVerticalKnob()->dragTo({20, 50});
  EXPECT_EQ(box(s->getVerticalKnob()), (Box{250, 100, 50, 50}));
}

TEST_F(ScrollPanel, UpdateSettlesContentThatLeavesAGap) {
  // One window of 50 pixels in a 200-pixel panel leaves nothing to scroll, so its proper place is
  // the top.
  struct Case {
    float setY;
    float expectedTop;
  };
  // Short content meets the panel's top whatever position was set; less
  // than a pixel is left alone.
  const Case cases[] = {{-1000, 0}, {50, 0}, {-0.5f, -0.5f}};
  for (const Case& c : cases) {
    GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\"");
    GUIWindow* a = item(s, L"a", 0, 0, 100, 50);
    // Setting a position applies it as given, even far out of range; the correction is left to
    // update, and a single call completes it.
    s->setScrollPosition(0, c.setY);
    EXPECT_EQ(box(a)[1], c.setY);
    s->update(0.01);
    EXPECT_EQ(box(a)[1], c.expectedTop) << c.setY;
  }
  // Long content scrolled past its end is pulled back to meet the bottom.
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\"");
  stack(s, 4, 100);
  // Shifted by 350, the 400 pixels of content would end at 50 and leave a gap below. At -200 their
  // end meets the panel's lower edge at 200.
  s->setScrollPosition(0, -350);
  s->update(0.01);
  EXPECT_EQ(s->getScrollY(), -200.0f);
}

TEST_F(ScrollPanel, FocusWindowIsScrolledIntoViewOnce) {
  struct Case {
    const wchar_t* border;
    float expectedScroll;
  };
  // Showing all of the target takes at least 360 - 200 = 160 pixels, which puts it flush with the
  // lower edge. With BOTTOM named, the panel goes on to the end of the content at 200, which
  // leaves 40 pixels below the target.
  const Case cases[] = {{L"TOP", -160}, {L"LEFT BOTTOM", -200}};
  for (const Case& c : cases) {
    GUIScrollPanel* s =
        make(L"", L"VERTICAL_SCROLL=\"1\" FOCUS_BORDER=\"" + std::wstring(c.border) + L"\"");
    stack(s, 10, 40);
    GUIWindow* target = s->findWindow(L"item8");  // 320 ... 360
    s->setFocusWindow(target);
    s->update(0.01);
    EXPECT_EQ(s->getScrollY(), c.expectedScroll) << c.border;
    // The request is used up by the first update. If it stayed, each further update would pull the
    // content back and the user could not scroll away.
    EXPECT_EQ(s->getFocusWindow(), nullptr);
    s->update(0.01);
    EXPECT_EQ(s->getScrollY(), c.expectedScroll);
  }
}

TEST_F(ScrollPanel, AutoScrollShowsAWantedBarOnlyWhileTheContentOverflows) {
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\" AUTO_SCROLL=\"1\"");
  GUIWindow* first = item(s, L"first", 0, 0, 100, 100);
  EXPECT_FALSE(s->isVerticalShown());
  EXPECT_EQ(box(s->getPanel())[2], 300.0f);
  // Exactly 200 pixels in a 200-pixel panel still fit, so the bar appears with the third window,
  // not the second.
  item(s, L"second", 0, 100, 100, 100);
  EXPECT_FALSE(s->isVerticalShown());
  GUIWindow* third = item(s, L"third", 0, 200, 100, 100);
  EXPECT_TRUE(s->isVerticalShown());
  EXPECT_EQ(box(s->getPanel())[2], 250.0f);
  // Removing these two leaves the window at 100 to 200, which fits again.
  s->removeChild(third);
  s->removeChild(first);
  EXPECT_FALSE(s->isVerticalShown());
  // Content wider than the panel needs no horizontal bar that is not
  // wanted, and the knob still follows the content.
  item(s, L"wide", 0, 0, 400, 400);
  EXPECT_TRUE(s->isVerticalShown());
  EXPECT_FALSE(s->isHorizontalShown());
  // The horizontal bar is not wanted, so the panel keeps its full height of 200 and the knob is
  // 200 / 400 of the 100-pixel track.
  s->updateScrollRange();
  EXPECT_EQ(box(s->getVerticalKnob())[3], 50.0f);
}

TEST_F(ScrollPanel, CopiesKeepTheSettingsAndLayTheirBarsOut) {
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\"");
  item(s, L"a", 0, 0, 100, 50);
  GUIWindow* copy = s->clone();
  auto* c = static_cast<GUIScrollPanel*>(copy);
  c->getMaxSize() = {-1, -1, 0, 0};
  // The copy needs a layout of its own before its boxes can be read. The checks then use the
  // copy's getters, which must lead to its own knob, track and panel rather than the original's.
  c->updateLayout();
  EXPECT_TRUE(c->isVerticalShown());
  EXPECT_EQ(c->getVerticalKnob()->getParent(), c->getVerticalTrack());
  EXPECT_EQ(box(c->getUpButton()), (Box{250, 0, 50, 50}));
  GUIWindow* child = item(c, L"b", 0, 0, 10, 10);
  EXPECT_EQ(child->getParent(), c->getPanel());
  copy->release();
}

TEST_F(ScrollPanel, PostTemplatesReachTheHiddenBarPartsToo) {
  load(
      L"<GUI><VORLAGEN><WINDOW NAME=\"V\"><WINDOW_PARAMS><DRAWOPTIONS ALPHA=\"0.5\"/>"
      L"</WINDOW_PARAMS></WINDOW></VORLAGEN></GUI>");
  GUIScrollPanel* s = make(L"", L"VERTICAL_SCROLL=\"1\" AUTO_SCROLL=\"1\"");
  // The left button and the horizontal knob belong to a bar that is not wanted, so walking the
  // attached children would miss them. Each part carries its own reference to the template "V".
  for (GUIWindow* part : {s->getUpButton(), s->getLeftButton(), s->getHorizontalKnob()}) {
    part->getState().vorlagePost = Zelvo::GUIVorlageRef(L"V COLORS");
  }
  s->applyVorlagenPost();
  for (GUIWindow* part : {s->getUpButton(), s->getLeftButton(), s->getHorizontalKnob()}) {
    EXPECT_EQ(part->getDrawOptions().alpha, 0.5) << part->getName();
  }
  EXPECT_TRUE(s->isVerticalShown());
  EXPECT_FALSE(s->isHorizontalShown());
  // Getting the template must not attach the hidden part.
  EXPECT_EQ(s->getLeftButton()->getParent(), nullptr);
}

TEST_F(ScrollPanel, TemplateOptionsBringTheSettingsAndShowTheTemplatesBars) {
  GUIScrollPanel* vorlage =
      make(L"<VERTICAL_PARAMS SCROLL_CHANGE=\"7\"/>", L"VERTICAL_SCROLL=\"1\"");
  GUIScrollPanel* s = make(L"");
  // The target starts without bars and has been laid out already; no further updateLayout is
  // called here, so applying the options has to attach the bar and narrow the panel by itself.
  s->applyVorlage(vorlage, Zelvo::GUIVorlageAspect::kOptions);
  EXPECT_TRUE(s->isVerticalShown());
  // The button sits in the target itself, so it is not the template's button moved over.
  EXPECT_EQ(s->getUpButton()->getParent(), s);
  EXPECT_EQ(box(s->getPanel())[2], 250.0f);
  stack(s, 4, 100);
  // One click moves 7 pixels, which shows that the step size came along and the new bar's button
  // is connected.
  click(s->getDownButton());
  EXPECT_EQ(s->getScrollY(), -7.0f);
}

}  // namespace
