// The slider: its parts, the value kept in the range and on its steps,
// the knob placed for the value and dragged to set it, the step buttons,
// and the order of its children.

#include <cmath>

#include "GUIWindowTestSupport.h"
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>
#include <gui/GUISlider.h>
#include <gui/GUISystem.h>
#include <input/MouseState.h>

namespace {

using gui_test::SignalLog;
using Zelvo::GUISlider;
using Zelvo::GUIWindow;

// Collects each announced value in order, so a test can tell a change that was reported twice or
// not at all.
class ValueLog : public sigslot::has_slots<> {
 public:
  void follow(GUISlider& slider) { slider.valueChanged.connect(this, &ValueLog::onValue); }
  std::vector<float> values;

 private:
  void onValue(GUISlider&, const float& value) { values.push_back(value); }
};

// Builds sliders from attribute text and keeps them for release at the end. Sizes are given
// separately, because many tests check values alone and need no layout.
class Slider : public gui_test::WindowTest {
 protected:
  void TearDown() override {
    for (GUIWindow* w : made_) {
      w->release();
    }
    gui_test::WindowTest::TearDown();
  }

  // A slider "S" from its "SLIDER_PARAMS" attributes and children.
  GUISlider* make(const std::wstring& attributes, const std::wstring& parts = L"") {
    auto* slider =
        new GUISlider(system(), gui_test::parse(L"<WINDOW NAME=\"S\"><SLIDER_PARAMS " + attributes +
                                                L">" + parts + L"</SLIDER_PARAMS></WINDOW>"));
    // No layout has run yet: a test that reads the knob's place calls size first.
    made_.push_back(slider);
    return slider;
  }

  // Track w x h at the slider's origin, knob k x k in it.
  static void size(GUISlider* s, float w, float h, float k) {
    s->getRect().size = {0, 0, w, h};
    s->getMaxSize() = {-1, -1, 0, 0};
    s->getTrack()->getRect().size = {0, 0, w, h};
    s->getTrack()->getMaxSize() = {-1, -1, 0, 0};
    s->getKnob()->getRect().size = {0, 0, k, k};
    // Runs last, because the layout places the knob for the current value from the sizes set
    // above.
    s->updateLayout();
  }

  // Measured from the track's left edge, so the result does not depend on where the slider itself
  // lies.
  static float knobLeft(GUISlider* s) {
    return s->getKnob()->getScreenRect().left - s->getTrack()->getScreenRect().left;
  }

 private:
  std::vector<GUIWindow*> made_;
};

TEST_F(Slider, WithoutParametersItHasADefaultKnobAndTrackAndTheValueFiveOfTen) {
  GUISlider* s = make(L"");
  EXPECT_EQ(s->getValue(), 5.0f);
  EXPECT_EQ(s->getMaximum(), 10.0f);
  EXPECT_EQ(s->getKnob()->getName(), L"_INNEN");
  EXPECT_EQ(s->getTrack()->getName(), L"_AUSSEN");
  EXPECT_EQ(s->getKnob()->getParent(), s->getTrack());
  EXPECT_EQ(s->getChildren(), std::vector<GUIWindow*>{s->getTrack()});
  EXPECT_TRUE(s->getKnob()->getOptions().mouseMove);
  EXPECT_EQ(s->getLeftButton(), nullptr);
  EXPECT_EQ(s->getLabel(), nullptr);
  // The slider keeps its tree.
  GUIWindow* other = new GUIWindow(system(), L"other");
  // The refused window stays with the caller, which is why the test releases it.
  EXPECT_FALSE(s->addChild(other, false, true));
  EXPECT_EQ(s->getChildren().size(), 1u);
  other->release();
}

TEST_F(Slider, RangeAndValueComeFromTheNode) {
  struct Case {
    const wchar_t* attributes;
    float minimum, maximum, value;
  };
  // Without VALUE the value starts at the range's minimum, not at the default 5. A single number
  // gives a range of one value, and a value outside is pulled to the nearest end: 50 becomes 10.
  const Case cases[] = {
      {L"VALUE_RANGE=\"0 100\" VALUE=\"40\"", 0, 100, 40},
      {L"VALUE_RANGE=\"0 100\"", 0, 100, 0},
      {L"VALUE_RANGE=\"20\"", 20, 20, 20},
      {L"VALUE_RANGE=\"0 10\" VALUE=\"50\"", 0, 10, 10},
  };
  for (const Case& c : cases) {
    GUISlider* s = make(c.attributes);
    const std::string what(c.attributes, c.attributes + std::wcslen(c.attributes));
    EXPECT_EQ(s->getMinimum(), c.minimum) << what;
    EXPECT_EQ(s->getMaximum(), c.maximum) << what;
    EXPECT_EQ(s->getValue(), c.value) << what;
  }
}

TEST_F(Slider, ValuesAreClampedThenRoundedToTheGranularity) {
  struct Case {
    float granularity;
    float value;
    float kept;
  };
  // Halves go up, so 45 becomes 50. Rounding can leave the maximum out of reach: with steps of 30,
  // 100 becomes 90. A granularity of 0 leaves 33.3 as it is.
  const Case cases[] = {{10, 44, 40},   {10, 45, 50}, {30, 95, 90},     {30, 100, 90},
                        {-1, 123, 100}, {-1, -4, 0},  {0, 33.3f, 33.3f}};
  for (const Case& c : cases) {
    // The starting 61 is none of the kept values, nor is its rounded form 60, so the first
    // setValue is a real change in each case.
    GUISlider* s = make(L"VALUE_RANGE=\"0 100\" VALUE=\"61\" GRANULARITAET=\"" +
                        std::to_wstring(c.granularity) + L"\"");
    ValueLog log;
    log.follow(*s);
    s->setValue(c.value);
    EXPECT_FLOAT_EQ(s->getValue(), c.kept) << c.granularity << " " << c.value;
    EXPECT_EQ(log.values, std::vector<float>{s->getValue()});
    // The same value again is not announced.
    s->setValue(c.value);
    EXPECT_EQ(log.values.size(), 1u);
  }
}

TEST_F(Slider, KnobTravelsFromTheTrackStartToFlushWithItsEnd) {
  GUISlider* s = make(L"VALUE_RANGE=\"0 100\" VALUE=\"40\"");
  // Placed when the track is laid out, before the knob itself is.
  size(s, 200, 20, 20);
  // The knob can travel 200 - 20 = 180 pixels, and 40 percent of that is 72.
  EXPECT_FLOAT_EQ(s->getKnob()->getRect().pos.offX, 72.0f);
  s->setValue(100);
  EXPECT_FLOAT_EQ(knobLeft(s), 180.0f);
  // A knob placed by hand goes back when the same value is set.
  s->getKnob()->getRect().pos.offX = 3;
  // The value does not change here, so the knob must be placed even when there is nothing to
  // announce.
  s->setValue(100);
  EXPECT_FLOAT_EQ(knobLeft(s), 180.0f);
}

TEST_F(Slider, DraggingTheKnobSetsTheValueAndSnapsItBack) {
  GUISlider* s = make(L"VALUE_RANGE=\"0 100\" GRANULARITAET=\"10\"");
  size(s, 200, 20, 20);
  s->getKnob()->dragTo({90, 0});  // half of 180
  EXPECT_FLOAT_EQ(s->getValue(), 50.0f);
  s->getKnob()->dragTo({50, 7});  // 27.8 -> 30, sideways undone
  EXPECT_FLOAT_EQ(s->getValue(), 30.0f);
  // The knob rests where the rounded value belongs, 0.3 * 180 = 54, not at 50 where it was
  // dropped.
  EXPECT_FLOAT_EQ(knobLeft(s), 54.0f);
  EXPECT_FLOAT_EQ(s->getKnob()->getScreenRect().top, s->getTrack()->getScreenRect().top);
  // Past the end of the track the value stops at the maximum and the knob at 180.
  s->getKnob()->dragTo({500, 0});
  EXPECT_FLOAT_EQ(s->getValue(), 100.0f);
  EXPECT_FLOAT_EQ(knobLeft(s), 180.0f);
}

// The knob's middle goes where the track was pressed, as far as it can.
TEST_F(Slider, APressOnTheTrackBringsTheKnobThere) {
  GUISlider* s = make(L"VALUE_RANGE=\"0 100\"");
  size(s, 200, 20, 20);
  struct Case {
    float x;
    float value;
  };
  // Half the knob is taken off first: (100 - 10) / 180 gives 50 and (55 - 10) / 180 gives 25. A
  // press at 3 or 195 would push the knob off the track, so it stops at that end.
  const Case cases[] = {{100, 50}, {55, 25}, {10, 0}, {3, 0}, {195, 100}};
  for (const Case& c : cases) {
    Zelvo::MouseState mouse;
    mouse.absX = c.x;
    mouse.absY = 10;
    // The system hears of the new position before the track is told of the press.
    system().onMouseMove(mouse, Zelvo::ACHSE_X);
    s->getTrack()->onLeftButtonDown(mouse);
    EXPECT_FLOAT_EQ(s->getValue(), c.value) << c.x;
  }
}

TEST_F(Slider, VerticalKnobMovesAlongYOnly) {
  GUISlider* s = make(L"HORIZONTAL=\"0\" VALUE_RANGE=\"0 10\"");
  size(s, 20, 100, 20);
  // The travel is 100 - 20 = 80, so 40 is half of the range; the 15 sideways is undone.
  s->getKnob()->dragTo({15, 40});
  EXPECT_FLOAT_EQ(s->getValue(), 5.0f);
  EXPECT_FLOAT_EQ(s->getKnob()->getScreenRect().top - s->getTrack()->getScreenRect().top, 40.0f);
  EXPECT_FLOAT_EQ(knobLeft(s), 0.0f);
}

// Two divisions by zero lurk here: a range of one value has no width to take a share of, and a
// knob as long as its track has no travel. Either way the knob stays at 0 and the value is
// unchanged.
TEST_F(Slider, EmptyRangeOrFullLengthKnobKeepsTheKnobAtTheStart) {
  GUISlider* empty = make(L"VALUE_RANGE=\"5\"");
  size(empty, 100, 20, 20);
  EXPECT_EQ(knobLeft(empty), 0.0f);
  empty->getKnob()->dragTo({40, 0});
  EXPECT_EQ(empty->getValue(), 5.0f);
  EXPECT_EQ(knobLeft(empty), 0.0f);

  GUISlider* full = make(L"VALUE_RANGE=\"0 10\"");
  size(full, 20, 20, 20);
  full->getKnob()->dragTo({5, 0});
  EXPECT_EQ(full->getValue(), 0.0f);
  EXPECT_FALSE(std::isnan(full->getKnob()->getRect().pos.offX));
}

TEST_F(Slider, StepButtonsAndNewRangesAnnounceOnlyChanges) {
  GUISlider* s =
      make(L"VALUE=\"9\"", L"<BUTTON_LEFT NAME=\"minus\"/><BUTTON_RIGHT NAME=\"plus\"/>");
  ValueLog log;
  log.follow(*s);
  GUIWindow* plus = s->getRightButton();
  ASSERT_NE(plus, nullptr);
  // The default step is 3: 9 + 3 is cut to 10, and the second click changes nothing, so it is not
  // announced. The left button then brings 10 to 7. The buttons work although they are not
  // attached.
  plus->leftClick.emit(*plus);
  plus->leftClick.emit(*plus);
  EXPECT_EQ(log.values, std::vector<float>{10});
  s->getLeftButton()->leftClick.emit(*s->getLeftButton());
  EXPECT_EQ(s->getValue(), 7.0f);
  // Built but not shown without SHOW_BUTTONS.
  EXPECT_EQ(plus->getParent(), nullptr);

  // Shrinking the range cuts 7 to 1, and that counts as a change to announce.
  s->setRange(0, 1);
  EXPECT_EQ(s->getValue(), 1.0f);
  EXPECT_EQ(log.values, (std::vector<float>{10, 7, 1}));
}

TEST_F(Slider, ShownButtonsDockBesideTheTrackAndStayTheFirstChildren) {
  GUISlider* s = make(L"SHOW_BUTTONS=\"1\" SHOW_LABEL=\"1\"",
                      L"<BUTTON_LEFT NAME=\"minus\"/><BUTTON_RIGHT NAME=\"plus\"/>");
  GUIWindow* minus = s->getLeftButton();
  GUIWindow* plus = s->getRightButton();
  EXPECT_EQ(s->getChildren(), (std::vector<GUIWindow*>{minus, plus, s->getTrack()}));
  EXPECT_EQ(minus->getOptions().layoutParam, L"LEFT");
  EXPECT_EQ(plus->getOptions().layoutParam, L"RIGHT");
  EXPECT_EQ(s->getTrack()->getOptions().layoutParam, L"FILL");
  // The label lies in the track, drawn disabled and never hit.
  ASSERT_NE(s->getLabel(), nullptr);
  EXPECT_EQ(s->getLabel()->getParent(), s->getTrack());
  EXPECT_FALSE(s->getLabel()->getOptions().enabled);

  GUIWindow* extra = new GUIWindow(system(), L"extra");
  // The slider's own addChild refuses foreign windows, so the base class version is called by name
  // to get one in.
  s->GUIWindow::addChild(extra, true, false);
  s->bringChildToFront(minus);
  // After the child list has been disturbed, update restores the order: buttons, track, then the
  // rest.
  s->update(0.01);
  EXPECT_EQ(s->getChildren(), (std::vector<GUIWindow*>{minus, plus, s->getTrack(), extra}));
}

TEST_F(Slider, AlternateModePlacesTheTrackBetweenTheButtons) {
  GUISlider* s = make(
      L"SHOW_BUTTONS=\"1\" ALTERNATE_MODE=\"1\"",
      L"<BUTTON_LEFT NAME=\"minus\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"0\"/>"
      L"<SIZE X_REL=\"0.1\" X_OFF=\"4\" Y_REL=\"1\"/></GUIRECT></WINDOW_PARAMS></BUTTON_LEFT>"
      L"<BUTTON_RIGHT NAME=\"plus\"><WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"0\"/>"
      L"<SIZE X_REL=\"0.2\" X_OFF=\"6\" Y_REL=\"1\"/></GUIRECT></WINDOW_PARAMS></BUTTON_RIGHT>");
  // The track starts where the left button ends, at 0.1 plus 4 pixels, and gets the remaining
  // width: 1 - 0.1 - 0.2 = 0.7 and -(4 + 6) = -10 pixels.
  const Zelvo::GUIRect& track = s->getTrack()->getRect();
  EXPECT_FLOAT_EQ(track.pos.relX, 0.1f);
  EXPECT_FLOAT_EQ(track.pos.offX, 4.0f);
  EXPECT_FLOAT_EQ(track.size.relX, 0.7f);
  EXPECT_FLOAT_EQ(track.size.offX, -10.0f);
  // In this mode the button is not docked by a layout manager.
  EXPECT_EQ(s->getLeftButton()->getOptions().getLayoutManager(), nullptr);
}

TEST_F(Slider, CopiesAreBuiltAndConnectedLikeTheOriginal) {
  GUISlider* s = make(L"VALUE_RANGE=\"0 100\" VALUE=\"40\"");
  GUIWindow* copy = s->clone();
  auto* c = static_cast<GUISlider*>(copy);
  EXPECT_EQ(c->getValue(), 40.0f);
  EXPECT_EQ(c->getKnob()->getParent(), c->getTrack());
  size(c, 200, 20, 20);
  // Dragging the copy's knob must change the copy alone. A connection still leading to the
  // original would move its value away from 40.
  c->getKnob()->dragTo({180, 0});
  EXPECT_EQ(c->getValue(), 100.0f);
  EXPECT_EQ(s->getValue(), 40.0f);
  copy->release();
}

TEST_F(Slider, TemplatesAddMissingPartsAndRebuildTheTree) {
  GUISlider* vorlage =
      make(L"SHOW_BUTTONS=\"1\" VALUE_RANGE=\"0 20\" VALUE=\"4\" VALUE_CHANGE=\"2\"",
           L"<BUTTON_LEFT NAME=\"minus\"/><BUTTON_RIGHT NAME=\"plus\"/>");
  GUISlider* s = make(L"");
  // The slider has no buttons of its own, so it must gain separate ones, put them before the track
  // and connect them to itself.
  s->applyVorlage(vorlage, Zelvo::GUIVorlageAspect::kOptions | Zelvo::GUIVorlageAspect::kTextIds);
  GUIWindow* plus = s->getRightButton();
  ASSERT_NE(plus, nullptr);
  EXPECT_NE(plus, vorlage->getRightButton());
  EXPECT_EQ(s->getChildren(), (std::vector<GUIWindow*>{s->getLeftButton(), plus, s->getTrack()}));
  EXPECT_EQ(s->getKnob()->getParent(), s->getTrack());
  EXPECT_EQ(s->getMaximum(), 20.0f);
  plus->leftClick.emit(*plus);
  // The template's value and step came along: 4 + 2 = 6, where the slider's own default value
  // would have given 7.
  EXPECT_EQ(s->getValue(), 6.0f);
  EXPECT_EQ(vorlage->getValue(), 4.0f);
}

}  // namespace
