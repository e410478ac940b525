// The checkbox widgets: the toggle with its one-way modes, its signal and
// radio groups, the cross-fade between its looks, and the composite of
// caption and box with its side rule and its press forwarding.

#include <cwchar>

#include "GUIWidgetTestSupport.h"
#include <gui/GUICheckbox.h>
#include <gui/GUICheckboxButton.h>
#include <gui/GUILabel.h>

namespace {

using gui_test::Events;
using gui_test::near;
using gui_test::rectText;
using gui_test::SignalLog;
using gui_test::windowNode;
using Zelvo::GUICheckbox;
using Zelvo::GUICheckboxButton;
using Zelvo::GUIWindow;

// Writes down "<name> <checked>" for every change it hears of.
struct ChangeLog : sigslot::has_slots<> {
  void follow(GUICheckboxButton& b) { b.checkedChanged.connect(this, &ChangeLog::onChanged); }
  void onChanged(GUICheckboxButton& b) {
    events.push_back(std::string(b.getName().begin(), b.getName().end()) +
                     (b.isChecked() ? " 1" : " 0"));
  }
  // Taking empties the log, so each expectation sees just the changes since the previous one.
  Events take() {
    Events taken;
    taken.swap(events);
    return taken;
  }
  Events events;
};

class CheckboxTest : public gui_test::WidgetTest {
 protected:
  // `params` is a list of attributes for the CHECKBOX_BUTTON_PARAMS element, while checkbox()
  // below expects whole elements.
  GUICheckboxButton* box(const std::wstring& name, const std::wstring& params = L"") {
    return make<GUICheckboxButton>(windowNode(name, L"CHECKBOX_BUTTON", 0, 0, 20, 20,
                                              L"<CHECKBOX_BUTTON_PARAMS " + params + L"/>"));
  }
  GUICheckbox* checkbox(const std::wstring& params) {
    return make<GUICheckbox>(windowNode(L"C", L"CHECKBOX", 0, 0, 80, 40, params));
  }
  ChangeLog log;
};

TEST_F(CheckboxTest, CheckingUnchecksTheNamedPartnersInOrder) {
  GUICheckboxButton* a = box(L"A");
  GUICheckboxButton* b = box(L"B", L"ENABLED=\"1\"");
  GUICheckboxButton* c = box(L"C");
  a->addToGroup(b);
  a->addToGroup(c);
  a->addToGroup(b);
  a->addToGroup(a);
  a->addToGroup(nullptr);
  EXPECT_EQ(a->getGroupSize(), 2u) << "no duplicate, not itself";
  for (GUICheckboxButton* w : {a, b, c}) {
    log.follow(*w);
  }

  a->setChecked(true);
  // The pressed box reports first and its partners follow. C is in the group as well but was
  // already unchecked, so it stays silent.
  EXPECT_EQ(log.take(), (Events{"A 1", "B 0"}));
  a->setChecked(true);
  EXPECT_EQ(log.take(), Events{});
  b->setChecked(true);
  // B has no group of its own, so A stays checked beside it.
  EXPECT_EQ(log.take(), Events{"B 1"}) << "linking is one-sided";
  a->setChecked(false);
  EXPECT_EQ(log.take(), Events{"A 0"}) << "unchecking leaves the group alone";
  EXPECT_TRUE(b->isChecked());

  a->removeFromGroup(b);
  a->setChecked(true);
  // B is checked and no longer linked, so it keeps its state; C is still linked but has nothing to
  // change.
  EXPECT_EQ(log.take(), Events{"A 1"});
}

TEST_F(CheckboxTest, PressesToggleOrSetByTheOneWayMode) {
  struct Case {
    const wchar_t* params;
    Events afterTwoPresses;
  };
  // ONE_WAY_CLICK limits the direction of a press by its sign: positive can only check, negative
  // can only uncheck, and without it each press toggles. With "1" the second press finds the box
  // checked and changes nothing, hence a single event.
  const Case cases[] = {
      {L"", {"X 1", "X 0"}},
      {L"ONE_WAY_CLICK=\"1\"", {"X 1"}},
      {L"ONE_WAY_CLICK=\"-3\" ENABLED=\"1\"", {"X 0"}},
      {L"ENABLED=\"1\"", {"X 0", "X 1"}},
  };
  for (const Case& c : cases) {
    GUICheckboxButton* x = box(L"X", c.params);
    // Following starts after creation, so the initial state from ENABLED is not among the events.
    log.follow(*x);
    SignalLog signals;
    signals.follow(*x);
    x->onLeftButtonDown(mouse);
    x->update(0.1);
    x->onLeftButtonUp(mouse);
    x->onLeftButtonDown(mouse);
    EXPECT_EQ(log.take(), c.afterTwoPresses)
        << std::string(c.params, c.params + std::wcslen(c.params));
    // The second press is never released, so one click and one release are all there is.
    EXPECT_EQ(signals.take(), (Events{"X leftClick", "X leftUp 1"})) << "a press has no leftDown";
  }

  GUICheckboxButton* ignoring = box(L"I");
  // An ignoring box swallows the press, whereas inputToParent below hands it to the parent; in
  // both cases the box keeps its state.
  ignoring->getOptions().inputIgnore = 1;
  ignoring->onLeftButtonDown(mouse);
  EXPECT_FALSE(ignoring->isChecked());
  GUIWindow* parent = window(L"P", 0, 0, 30, 30);
  GUICheckboxButton* forwarding = box(L"F");
  parent->addChild(forwarding, false, true);
  forwarding->getOptions().inputToParent = true;
  SignalLog signals;
  signals.follow(*parent);
  forwarding->onLeftButtonDown(mouse);
  EXPECT_FALSE(forwarding->isChecked());
  EXPECT_EQ(signals.take(), Events{"P leftDown 1"});
}

TEST_F(CheckboxTest, TheLookBlendsIntoTheStateOverTheEnableTimer) {
  GUICheckboxButton* created = box(L"A", L"ENABLED=\"1\" ENABLE_TIMER=\"0.5\"");
  // The blend time runs from 0, the unchecked look, up to ENABLE_TIMER, the checked look. A new
  // box starts at the end opposite to its state and so fades in: this one climbs from 0 to 0.5,
  // the next one falls from 0.5 to 0.
  EXPECT_DOUBLE_EQ(created->getBlendTime(), 0.0) << "from the unchecked look";
  GUICheckboxButton* unchecked = box(L"B", L"ENABLE_TIMER=\"0.5\"");
  EXPECT_DOUBLE_EQ(unchecked->getBlendTime(), 0.5) << "from the checked look";
  unchecked->setChecked(true);
  for (double step : {0.25, 0.25}) {
    unchecked->update(step);
  }
  EXPECT_DOUBLE_EQ(unchecked->getBlendTime(), 0.5);
  // Time beyond the end of the fade is cut off, here at 0.5 and further down at 0.
  unchecked->update(1.0);
  EXPECT_DOUBLE_EQ(unchecked->getBlendTime(), 0.5);
  unchecked->setChecked(false);
  unchecked->update(0.2);
  // Unchecking counts down from where the blend stands, 0.5 - 0.2 = 0.3. The tolerance covers the
  // rounding of that subtraction.
  EXPECT_NEAR(unchecked->getBlendTime(), 0.3, 1e-12);
  unchecked->update(5.0);
  EXPECT_DOUBLE_EQ(unchecked->getBlendTime(), 0.0);
}

TEST_F(CheckboxTest, DrawsTheCheckedLayersUnderTheUncheckedOnes) {
  constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF;
  struct Case {
    const char* name;
    const wchar_t* params;
    double updateFor;
    double markBlend;
    double alpha;
    std::uint32_t expected;
  };
  // Red is the checked look, green the unchecked one and white the checked one under the mouse. An
  // update of 1.0 is enough to finish the default fade, while 0.0 shows the starting look, which
  // is red for a new unchecked box. At half alpha the green channel is 0x98 = 152, half of 255
  // plus the 24 (0x18) that the background leaves in the other two channels.
  const Case cases[] = {
      {"new and unchecked: the checked look first", L"", 0.0, 0.0, 1.0, kRed},
      {"unchecked after the fade", L"", 1.0, 0.0, 1.0, kGreen},
      {"checked under the mouse", L"ENABLED=\"1\"", 1.0, 1.0, 1.0, kWhite},
      {"half alpha, blended, not full", L"DRAW_ENABLED_FULL=\"0\"", 1.0, 0.0, 0.5, 0xFF189818},
      {"no fade time: the state at once", L"ENABLED=\"1\" ENABLE_TIMER=\"0\"", 0.0, 0.0, 1.0, kRed},
  };
  for (const Case& c : cases) {
    clear();
    GUICheckboxButton* x = box(L"X", c.params);
    Zelvo::GUIDrawOptions& d = x->getDrawOptions();
    d.setTexture(Zelvo::GUIDrawOptions::kTexPress, solid(kRed));
    d.setTexNormal(solid(kGreen));
    d.setTexture(Zelvo::GUIDrawOptions::kTexPressMark, solid(kWhite));
    d.alpha = c.alpha;
    x->update(c.updateFor);
    // Set after the update and directly before drawing, so the drawing sees exactly this value.
    x->getInputState().markBlend = c.markBlend;
    drawTree(x);
    EXPECT_TRUE(near(backBuffer().at(10, 10), c.expected)) << c.name;
  }
}

TEST_F(CheckboxTest, GroupsLinkTheNamedCheckboxButtonsOnceTheFileIsComplete) {
  load(L"<GUI><WINDOW NAME=\"Top\"/></GUI>");
  GUIWindow* top = system().findWindow(L"Top");
  ASSERT_NE(top, nullptr);
  // GROUP_NAMES only stores names at this point; B and C do not exist yet when A is loaded.
  GUICheckboxButton* a = make<GUICheckboxButton>(windowNode(
      L"A", L"CHECKBOX_BUTTON", 0, 0, 10, 10,
      L"<CHECKBOX_BUTTON_PARAMS><GROUP_NAMES>\"|B|\" \"|Fehlt|\" \"|Top|\" \"|A|\" \"|C|\""
      L"</GROUP_NAMES></CHECKBOX_BUTTON_PARAMS>"));
  GUICheckboxButton* b = box(L"B");
  auto* c = new GUICheckboxButton(system(), std::wstring(L"C"));
  for (GUIWindow* w :
       {static_cast<GUIWindow*>(a), static_cast<GUIWindow*>(b), static_cast<GUIWindow*>(c)}) {
    // The second argument is true for C alone and hands the test's reference over to Top. That
    // makes the removeChild(c) further down the call that destroys C.
    top->addChild(w, w == c, true);
  }
  // This resolves the names into links, so it has to run after all the partners hang in the tree.
  // Of the five names B and C remain.
  a->applyVorlagenPost();
  EXPECT_EQ(a->getGroupSize(), 2u) << "missing names, other windows and itself are skipped";
  b->addToGroup(c);

  // A destroyed partner leaves every group that linked it.
  top->removeChild(c);
  EXPECT_EQ(a->getGroupSize(), 1u);
  EXPECT_EQ(b->getGroupSize(), 0u);
  log.follow(*a);
  log.follow(*b);
  b->setChecked(true);
  a->setChecked(true);
  // A still unchecks B, which shows that losing C left the other link intact.
  EXPECT_EQ(log.take(), (Events{"B 1", "A 1", "B 0"}));

  // A destroyed button leaves the groups it linked.
  GUICheckboxButton* d = box(L"D");
  auto* e = new GUICheckboxButton(system(), std::wstring(L"E"));
  // The link runs both ways, so destroying E has to clear it from D's group too.
  e->addToGroup(d);
  d->addToGroup(e);
  e->release();
  EXPECT_EQ(d->getGroupSize(), 0u);
  // Checking walks the group, so a leftover link to E would be followed into a destroyed window
  // here.
  d->setChecked(true);
}

TEST_F(CheckboxTest, TheBoxSitsOnItsSideAndTheCaptionTakesTheRest) {
  struct Case {
    const wchar_t* params;
    const char* button;
    const char* caption;
  };
  // The widget is 80 x 40 and the box takes a quarter of the width on the left by default, a strip
  // that stays reserved even when only the caption is given. Sizes may be fractions written as two
  // numbers: "1 4" with OFF 2 gives 40 / 4 + 2 = 12 rows at the top. Lower-case "right" is not
  // recognised and falls back to the left; MAX_SIZE then centres the 10 x 10 box in its 20 x 40
  // strip, at (20 - 10) / 2 = 5 and (40 - 10) / 2 = 15.
  const Case cases[] = {
      {L"", "0,0 0x0", "0,0 0x0"},
      {L"<CHECKBOX_PARAMS><LABEL_PARAMS/></CHECKBOX_PARAMS>", "0,0 0x0", "20,0 60x40"},
      {L"<CHECKBOX_PARAMS><CHECKBOX_BUTTON_PARAMS/><LABEL_PARAMS/></CHECKBOX_PARAMS>", "0,0 20x40",
       "20,0 60x40"},
      {L"<CHECKBOX_PARAMS CHECKBOX_LOC=\"RIGHT\" CHECKBOX_SIZE=\"0.2\"><CHECKBOX_BUTTON_PARAMS/>"
       L"<LABEL_PARAMS/></CHECKBOX_PARAMS>",
       "64,0 16x40", "0,0 64x40"},
      {L"<CHECKBOX_PARAMS CHECKBOX_LOC=\"TOP\"><CHECKBOX_BUTTON_PARAMS><CHECKBOX_SIZE OFF=\"2\" "
       L"REL=\"1 4\"/></CHECKBOX_BUTTON_PARAMS><LABEL_PARAMS/></CHECKBOX_PARAMS>",
       "0,0 80x12", "0,12 80x28"},
      {L"<CHECKBOX_PARAMS CHECKBOX_LOC=\"BOTTOM\" CHECKBOX_SIZE=\"1 2\"><CHECKBOX_BUTTON_PARAMS/>"
       L"<LABEL_PARAMS/></CHECKBOX_PARAMS>",
       "0,20 80x20", "0,0 80x20"},
      {L"<CHECKBOX_PARAMS CHECKBOX_LOC=\"right\"><CHECKBOX_BUTTON_PARAMS><MAX_SIZE X_OFF=\"10\" "
       L"Y_OFF=\"10\"/></CHECKBOX_BUTTON_PARAMS><LABEL_PARAMS/></CHECKBOX_PARAMS>",
       "5,15 10x10", "20,0 60x40"},
  };
  for (const Case& c : cases) {
    GUICheckbox* x = checkbox(c.params);
    const std::string where(c.params, c.params + std::wcslen(c.params));
    EXPECT_EQ(rectText(x->getButton()->getScreenRect()), c.button) << where;
    EXPECT_EQ(rectText(x->getLabel()->getScreenRect()), c.caption) << where;
  }
}

TEST_F(CheckboxTest, APressOnTheCaptionReachesTheBoxUnlessTurnedOff) {
  GUICheckbox* x = checkbox(
      L"<CHECKBOX_PARAMS><CHECKBOX_BUTTON_PARAMS ENABLED=\"1\" ONE_WAY_CLICK=\"0\"/>"
      L"<LABEL_PARAMS TEXT=\"Tutorial\"/></CHECKBOX_PARAMS>");
  EXPECT_TRUE(x->getButton()->isChecked());
  // Inside the composite a checked box shows its checked look from the start, unlike the
  // standalone box, whose blend begins at 0.
  EXPECT_DOUBLE_EQ(x->getButton()->getBlendTime(), 1.0);
  EXPECT_EQ(x->getButton()->getName(), L"C_BUTTON");
  ASSERT_EQ(x->getChildren().size(), 2u);
  EXPECT_EQ(x->getChildren()[0], x->getLabel());

  const Zelvo::FloatRect screen(0, 0, kWidth, kHeight);
  // The point (50, 20) lies in the caption, which covers x from 20 to 80.
  GUIWindow* hit = x->hitTest(D3DXVECTOR2(50, 20), screen, GUIWindow::kHitPress);
  ASSERT_EQ(hit, x) << "the caption lets presses through";
  // The composite receives the press and passes it to the box, which was checked and toggles off.
  hit->onLeftButtonDown(mouse);
  EXPECT_FALSE(x->getButton()->isChecked());

  GUICheckbox* off =
      checkbox(L"<CHECKBOX_PARAMS SEND_TO_BOX=\"0\"><LABEL_PARAMS/></CHECKBOX_PARAMS>");
  SignalLog signals;
  signals.follow(*off);
  // With SEND_TO_BOX off the press stays with the composite, which raises its own leftDown. The
  // box exists although the node has no entry for it.
  off->onLeftButtonDown(mouse);
  EXPECT_FALSE(off->getButton()->isChecked());
  EXPECT_EQ(signals.take(), Events{"C leftDown 1"});

  // Fixed parts: no other children, and releasing keeps the parts.
  auto* extra = new GUIWindow(system(), L"Extra");
  EXPECT_FALSE(x->addChild(extra, false, true));
  extra->release();
  x->releaseChildren();
  EXPECT_EQ(x->getChildren().size(), 2u);

  GUIWindow* copy = x->clone();
  auto* copied = dynamic_cast<GUICheckbox*>(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->getLabel()->getText(), L"Tutorial");
  // The press above unchecked the original, and the copy is unchecked as well rather than back at
  // the ENABLED value it was loaded with.
  EXPECT_FALSE(copied->getButton()->isChecked());
  EXPECT_NE(copied->getButton(), x->getButton());
  copy->release();
}

}  // namespace
