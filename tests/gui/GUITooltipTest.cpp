// The tooltip: which record of the window under the pointer it shows, the
// wait before it shows (on the windows' own update clock), hiding when the
// pointer moves away, and where it sits and how big it is.

#include "GUIWindowTestSupport.h"
#include <gui/GUILabel.h>
#include <gui/GUITooltip.h>
#include <gui/GUITooltipParam.h>
#include <input/MouseState.h>

namespace {

using Zelvo::GUILabel;
using Zelvo::GUITooltip;
using Zelvo::GUIWindow;

using gui_test::Box;
using gui_test::box;

class Tooltip : public gui_test::WindowTest {
 protected:
  void SetUp() override {
    gui_test::WindowTest::SetUp();
    root_ = window(L"root", 0, 0, 300, 300);
  }
  void TearDown() override {
    for (GUIWindow* w : targets_) {
      w->release();
    }
    gui_test::WindowTest::TearDown();
  }

  // A tooltip in the 300 x 300 root whose label "text" is in its tree,
  // with the "TOOLTIP_PARAMS" attributes and children given.
  GUITooltip* make(const std::wstring& attributes, const std::wstring& children = L"") {
    auto* tip = new GUITooltip(system(), gui_test::parse(L"<WINDOW NAME=\"tip\"/>"));
    auto* label = new GUILabel(system(), std::wstring(L"text"));
    label->getRect().size = {1, 1, 0, 0};  // covers the tooltip
    label->getMaxSize() = {-1, -1, 0, 0};  // measured at the default size
    tip->addChild(label, true, true);
    tip->loadTooltipParams(gui_test::parse(L"<TOOLTIP_PARAMS LABEL=\"text\" " + attributes + L">" +
                                           children + L"</TOOLTIP_PARAMS>"));
    root_->addChild(tip, true, true);
    return tip;
  }

  // A window with the given "TOOLTIP" records.
  GUIWindow* target(const std::wstring& tooltips) {
    auto* made =
        new GUIWindow(system(), gui_test::parse(L"<WINDOW NAME=\"target\"><WINDOW_PARAMS>" +
                                                tooltips + L"</WINDOW_PARAMS></WINDOW>"));
    targets_.push_back(made);
    return made;
  }

  // The pointer enters `w`, as the GUI system reports it.
  static void enter(GUITooltip* tip, GUIWindow* w) {
    w->getInputState().mouseOver = true;
    w->getInputState().timeMouseOver = 0.0;
    tip->setMouseOverWindow(w);
  }

  // One frame: the windows' update, the tooltip's last.
  static void frame(GUITooltip* tip, double dt = 0.1) {
    if (GUIWindow* t = tip->getTarget()) {
      t->update(dt);
    }
    tip->update(dt);
  }
  static void frames(GUITooltip* tip, int n) {
    for (int i = 0; i < n; ++i) {
      frame(tip);
    }
  }

  void moveTo(GUITooltip* tip, float x, float y) {
    mouse_.absX = x;
    mouse_.absY = y;
    mouse_.relX = x / 300.0f;
    mouse_.relY = y / 300.0f;
    tip->onMouseMove(mouse_);
  }

 private:
  GUIWindow* root_ = nullptr;
  std::vector<GUIWindow*> targets_;
  Zelvo::MouseState mouse_;
};

TEST_F(Tooltip, ShowsAfterTheRecordsDelayOrItsOwn) {
  struct Case {
    const wchar_t* record;
    int hiddenAfter;  // frames of 0.1 s
    int shownAfter;
  };
  const Case cases[] = {
      {L"<TOOLTIP TEXT=\"hint\" TIMER=\"0.5\"/>", 4, 6},
      {L"<TOOLTIP TEXT=\"hint\"/>", 9, 11},
  };
  for (const Case& c : cases) {
    GUITooltip* tip = make(L"TIMER=\"1\"");
    enter(tip, target(c.record));
    frames(tip, c.hiddenAfter);
    EXPECT_FALSE(tip->isShown()) << c.hiddenAfter;
    frames(tip, c.shownAfter - c.hiddenAfter);
    EXPECT_TRUE(tip->isShown()) << c.shownAfter;
    EXPECT_EQ(tip->getLabel()->getText(), L"hint");
    // Leaving every window hides it.
    tip->setMouseOverWindow(nullptr);
    frame(tip);
    EXPECT_FALSE(tip->isShown());
  }
}

TEST_F(Tooltip, PicksTheRecordOfItsIdOrTheFirstWhenAllowed) {
  struct Case {
    const wchar_t* attributes;
    const wchar_t* shown;  // null: none
  };
  const wchar_t* records = L"<TOOLTIP TEXT=\"first\"/><TOOLTIP TEXT=\"second\" TOOLTIP_ID=\"2\"/>";
  const Case cases[] = {
      {L"TOOLTIP_ID=\"2\"", L"second"},
      {L"TOOLTIP_ID=\"3\"", L"first"},
      {L"TOOLTIP_ID=\"3\" USE_DEFAULT_TIP=\"0\"", nullptr},
  };
  for (const Case& c : cases) {
    GUITooltip* tip = make(c.attributes);
    enter(tip, target(records));
    frames(tip, 11);
    EXPECT_EQ(tip->isShown(), c.shown != nullptr);
    if (c.shown) {
      EXPECT_EQ(tip->getLabel()->getText(), c.shown);
    }
  }
  // Without a label in its tree a tooltip never picks a record.
  auto* bare = new GUITooltip(
      system(),
      gui_test::parse(
          L"<WINDOW NAME=\"bare\"><TOOLTIP_PARAMS LABEL=\"missing\" TIMER=\"0\"/></WINDOW>"));
  enter(bare, target(records));
  frames(bare, 3);
  EXPECT_EQ(bare->getParam(), nullptr);
  EXPECT_FALSE(bare->isShown());
  bare->setMouseOverWindow(nullptr);
  bare->release();
}

TEST_F(Tooltip, TheSameHintOnTheNextWindowStaysUpWithoutANewWait) {
  GUITooltip* tip = make(L"TIMER=\"1\"");
  const wchar_t* same = L"<TOOLTIP TEXT_ID=\"HELP\" TOOLTIP_ID=\"1\"/>";
  enter(tip, target(same));
  frames(tip, 11);
  ASSERT_TRUE(tip->isShown());
  enter(tip, target(same));
  frame(tip);
  EXPECT_TRUE(tip->isShown());
  // Another hint waits again.
  enter(tip, target(L"<TOOLTIP TEXT_ID=\"OTHER\" TOOLTIP_ID=\"1\"/>"));
  EXPECT_FALSE(tip->isShown());
  frames(tip, 5);
  EXPECT_FALSE(tip->isShown());
}

TEST_F(Tooltip, OnlyStaticHidesWhenThePointerMovesAwayAndShowsAgainAtTheNewSpot) {
  GUITooltip* tip = make(L"TIMER=\"1\" ONLY_STATIC_MAX_DIST=\"5\"");
  moveTo(tip, 100, 60);
  enter(tip, target(L"<TOOLTIP TEXT=\"hint\"/>"));
  frames(tip, 11);
  ASSERT_TRUE(tip->isShown());
  moveTo(tip, 103, 57);  // less than 5 pixels from where it showed
  EXPECT_TRUE(tip->isShown());
  EXPECT_FLOAT_EQ(box(tip)[0], 153.0f);
  moveTo(tip, 104, 63);  // 5 pixels
  EXPECT_FALSE(tip->isShown());
  frames(tip, 9);
  EXPECT_FALSE(tip->isShown());
  frames(tip, 2);
  EXPECT_TRUE(tip->isShown());
  EXPECT_FLOAT_EQ(box(tip)[0], 154.0f);
}

TEST_F(Tooltip, WithoutOnlyStaticEveryMoveWhileHiddenRestartsTheWait) {
  GUITooltip* tip = make(L"TIMER=\"1\" ONLY_STATIC=\"0\"");
  enter(tip, target(L"<TOOLTIP TEXT=\"hint\"/>"));
  for (int i = 0; i < 5; ++i) {
    frames(tip, 6);
    moveTo(tip, 100.0f + static_cast<float>(i), 60);
  }
  EXPECT_FALSE(tip->isShown());
  frames(tip, 11);
  EXPECT_TRUE(tip->isShown());
  // Once shown, moves only move it.
  moveTo(tip, 200, 60);
  frame(tip);
  EXPECT_TRUE(tip->isShown());
}

TEST_F(Tooltip, SitsBesideThePointerSizedToItsTextAndInsideItsParent) {
  struct Case {
    float x, y;
    Box expected;
  };
  const Case cases[] = {
      // 50 pixels right of and below the pointer, text 100 x 20 plus 20.
      {100, 60, {150, 110, 120, 40}},
      // Near the right edge it moves left until its right edge meets it.
      {280, 60, {180, 110, 120, 40}},
      // Near the bottom it goes above the pointer.
      {100, 290, {150, 246, 120, 40}},
  };
  for (const Case& c : cases) {
    GUITooltip* tip = make(L"", L"<DEFAULT_SIZE X_OFF=\"100\" Y_OFF=\"20\"/>");
    tip->getLabel()->setFont(L"no such font");  // measured as its rectangle
    moveTo(tip, c.x, c.y);
    enter(tip, target(L"<TOOLTIP TEXT=\"hint\"/>"));
    EXPECT_EQ(box(tip), c.expected) << c.x << " " << c.y;
  }
}

// Over a window on a board (a window that leaves part of the screen free
// and has room for the tooltip), the tooltip stays on the board: above the
// pointer where there is no room below it.
TEST_F(Tooltip, StaysOnTheBoardItsTargetLiesOn) {
  GUIWindow* board = window(L"board", 50, 50, 200, 150);
  GUIWindow* button = window(L"button", 60, 110, 80, 30, board);
  button->addTooltipParams(target(L"<TOOLTIP TEXT=\"hint\"/>")->getTooltipParams());
  GUITooltip* tip = make(L"", L"<DEFAULT_SIZE X_OFF=\"100\" Y_OFF=\"20\"/>");
  tip->getLabel()->setFont(L"no such font");
  moveTo(tip, 150, 180);
  enter(tip, button);
  EXPECT_EQ(box(tip), (Box{130, 136, 120, 40}));
}

TEST_F(Tooltip, MarginKeepsTheLabelInsideOnEverySide) {
  GUITooltip* tip = make(L"", L"<RAND_SIZE OFF=\"4\"/><DEFAULT_SIZE X_OFF=\"100\" Y_OFF=\"20\"/>");
  tip->getLabel()->setFont(L"no such font");
  moveTo(tip, 10, 10);
  enter(tip, target(L"<TOOLTIP TEXT=\"hint\"/>"));
  const Box outer = box(tip);
  EXPECT_EQ(box(tip->getLabel()), (Box{outer[0] + 4, outer[1] + 4, outer[2] - 8, outer[3] - 8}));
}

struct Replacer : sigslot::has_slots<> {
  void onText(GUIWindow&, Zelvo::GUITooltipParam&, std::wstring& text) { text = replacement; }
  std::wstring replacement = L"one";
};

TEST_F(Tooltip, TextChangedByTheApplicationShowsAtTheNextFrame) {
  GUITooltip* tip = make(L"TIMER=\"0\"");
  GUIWindow* t = target(L"<TOOLTIP TEXT=\"hint\"/>");
  Replacer replacer;
  t->getTooltipParams()[0]->textRequested.connect(&replacer, &Replacer::onText);
  enter(tip, t);
  frame(tip);
  EXPECT_EQ(tip->getLabel()->getText(), L"one");
  replacer.replacement = L"two";
  frame(tip);
  EXPECT_EQ(tip->getLabel()->getText(), L"two");
}

}  // namespace
