/*
 * Tests the kinds of HUD element against windows: text counters, timers, progress bars, animation
 * and texture pickers, and the plain kind that only styles. A test sets counter values in the
 * fixture, binds an element built from XML text, then drives it with update or refresh. The
 * element reads its counters, puts them through its terms if it has them, and writes to its
 * window. Windows keep what an earlier element of the same test wrote, and some checks rely on
 * that.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HudTestSupport.h"
#include <game/script/TimeGUIAnimationUseCounter.h>
#include <game/script/TimeGUILabelUseCounterTimer.h>
#include <game/script/TimeGUITextureUseCounter.h>
#include <graphics/AnimationFrame.h>
#include <gui/GUIButton.h>
#include <gui/GUIDrawOptions.h>
#include <gui/GUILabel.h>
#include <gui/GUIProgressBar.h>

namespace {

using hud_test::HudTest;
using TimeManagement::TimeGUI;

// A button is read through its caption label. Any other window has to be a label, since the
// reference cast throws std::bad_cast for another type. The named window must exist.
std::wstring textOf(const std::wstring& windowName) {
  Zelvo::GUIWindow* found = Zelvo::GUISystem::getInstance()->findWindow(windowName);
  if (auto* button = dynamic_cast<Zelvo::GUIButton*>(found)) {
    return button->getLabel()->getText();
  }
  return dynamic_cast<Zelvo::GUILabel&>(*found).getText();
}

// Cuts each character down to a char, which is enough for the ASCII attribute texts in failure
// messages.
std::string timeGuiNarrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

TEST_F(HudTest, ACounterElementFormatsItsValuesWithTheLabelsText) {
  counters.values = {{L"SCORE", 42.0f}, {L"TIME", 7.5f}};
  // In the last case SCORE 42 fills the first place, TERM2 gives 42 + 7.5 = 49.5, the third place
  // has neither binding nor term and shows 0, and TERM4 takes the larger of 7.5 and 9.
  const struct {
    // The rest of the opening tag and the children; the loop puts the common start and the closing
    // tag around them.
    const wchar_t* element;
    const wchar_t* window;
    const wchar_t* shown;
  } cases[] = {
      {L"GUI_NAME=\"HUD_Score\"><COUNTER COUNTER=\"SCORE\"/>", L"HUD_Score", L"Score: 42"},
      {L"GUI_NAME=\"HUD_Score\" TERM1=\"VAR0 * 2\"><COUNTER COUNTER=\"SCORE\"/>", L"HUD_Score",
       L"Score: 84"},
      // TEXT_ID in place of the label's own; a button shows it in its caption.
      {L"GUI_NAME=\"HUD_Button\" TEXT_ID=\"HUD_FOUR\"><COUNTER COUNTER=\"SCORE\"/>"
       L"<COUNTER COUNTER=\"TIME\"/>",
       L"HUD_Button", L"42 7.5 0 0"},
      // Terms see every value and fill places without a binding.
      {L"GUI_NAME=\"HUD_Label\" TEXT_ID=\"HUD_FOUR\" TERM2=\"VAR0 + VAR1\" TERM4=\"VAR1 MAX 9\">"
       L"<COUNTER COUNTER=\"SCORE\"/><COUNTER COUNTER=\"TIME\"/>",
       L"HUD_Label", L"42 49.5 0 9"},
  };
  for (const auto& c : cases) {
    TimeGUI* element =
        bound(L"<GUI NAME=\"E\" TYPE=\"COUNTER\" " + std::wstring(c.element) + L"</GUI>");
    element->update(0.016);
    EXPECT_EQ(textOf(c.window), c.shown) << timeGuiNarrow(c.element);
  }
  // The label keeps its text id, so the next change formats the same text.
  TimeGUI* score = bound(
      L"<GUI NAME=\"E\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Score\">"
      L"<COUNTER COUNTER=\"SCORE\"/></GUI>");
  score->update(0.016);
  counters.values[L"SCORE"] = 43.0f;
  score->update(0.016);
  EXPECT_EQ(textOf(L"HUD_Score"), L"Score: 43");
}

TEST_F(HudTest, BindingsReadATriggersEndOrTheCounterAndZeroWithoutOne) {
  counters.values = {{L"SCORE", 42.0f}};
  // The key joins counter and trigger name with a slash. READ_MAX="0" reads the first number of
  // the pair, the default reads the second.
  counters.triggers = {{L"SCORE/Gold", {100.0f, 5000.0f}}};
  TimeGUI* element = bound(
      L"<GUI NAME=\"E\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Label\" TEXT_ID=\"HUD_FOUR\">"
      L"<COUNTER COUNTER=\"SCORE\" TRIGGER=\"Gold\"/>"
      L"<COUNTER COUNTER=\"SCORE\" TRIGGER=\"Gold\" READ_MAX=\"0\"/>"
      L"<COUNTER COUNTER=\"SCORE\" TRIGGER=\"Silver\"/>"
      L"<COUNTER COUNTER=\"LIVES\"/></GUI>");
  element->refresh();
  // In binding order: the trigger's end 5000, its first number 100, the counter's own 42 because
  // no trigger Silver exists, and 0 for the unknown counter LIVES.
  EXPECT_EQ(textOf(L"HUD_Label"), L"5000 100 42 0");
  // Without counters installed every binding reads 0.
  TimeManagement::LevelCounters::setInstance(nullptr);
  element->refresh();
  EXPECT_EQ(textOf(L"HUD_Label"), L"0 0 0 0");
}

TEST_F(HudTest, ATimerSplitsSecondsIntoThePartsItAsksFor) {
  const struct {
    const wchar_t* parts;
    float seconds;
    // Ordered from hours down to hundredths: 3725.25 s is 1 h, 2 min, 5 s and 25 hundredths. 3700
    // s is 61 min 40 s, so without hours the minutes wrap to 1. Hundredths next to hours bring
    // back the minutes and seconds between them even with SECONDS="0", while on their own they
    // stand alone.
    std::vector<double> expected;
  } cases[] = {
      {L"", 125.7f, {5}},  // seconds alone, taken mod 60
      {L"MINUTES=\"1\"", 125.7f, {2, 5}},
      {L"MINUTES=\"1\"", 3700.0f, {1, 40}},  // minutes mod 60 without hours
      {L"HOURS=\"1\" MINUTES=\"1\" MILLI=\"1\"", 3725.25f, {1, 2, 5, 25}},
      {L"HOURS=\"1\" SECONDS=\"0\"", 3725.25f, {1}},
      {L"HOURS=\"1\"", 3725.25f, {1, 2, 5}},  // hours with seconds bring the minutes
      {L"HOURS=\"1\" SECONDS=\"0\" MILLI=\"1\"", 3725.25f, {1, 2, 5, 25}},
      {L"SECONDS=\"0\" MILLI=\"1\"", 3725.25f, {25}},
      {L"SECONDS=\"0\"", 3725.25f, {}},
      // Beyond what the count holds: NaN and infinities show 0 seconds.
      {L"", std::numeric_limits<float>::quiet_NaN(), {0}},
      {L"", std::numeric_limits<float>::infinity(), {0}},
  };
  for (const auto& c : cases) {
    // Built straight from its node and not bound to a window, as splitting needs only the part
    // flags read from the attributes.
    TimeManagement::TimeGUILabelUseCounterTimer timer(
        hud_test::parse(L"<GUI TYPE=\"COUNTER_TIMER\" " + std::wstring(c.parts) + L"/>"));
    std::vector<double> parts;
    timer.split(c.seconds, parts);
    EXPECT_EQ(parts, c.expected) << timeGuiNarrow(c.parts) << " " << c.seconds;
  }
}

TEST_F(HudTest, ATimerShowsOneToFourPartsAndKeepsItsTextOtherwise) {
  counters.values = {{L"TIME", 3725.25f}};
  TimeGUI* clock = bound(
      L"<GUI NAME=\"Clock\" TYPE=\"COUNTER_TIMER\" GUI_NAME=\"HUD_Label\" TEXT_ID=\"HUD_TIME\""
      L" HOURS=\"1\" MINUTES=\"1\" MILLI=\"1\"><COUNTER COUNTER=\"TIME\"/></GUI>");
  clock->update(0.016);
  // Four parts, 1, 2, 5 and 25, are the most a text takes.
  EXPECT_EQ(textOf(L"HUD_Label"), L"01:02:05.25");
  // Two values of three parts each: six parts are more than a text takes.
  TimeGUI* tooMany = bound(
      L"<GUI NAME=\"Two\" TYPE=\"COUNTER_TIMER\" GUI_NAME=\"HUD_Label\" TEXT_ID=\"HUD_TIME\""
      L" HOURS=\"1\"><COUNTER COUNTER=\"TIME\"/><COUNTER COUNTER=\"TIME\"/></GUI>");
  tooMany->update(0.016);
  EXPECT_EQ(textOf(L"HUD_Label"), L"01:02:05.25");
  // A term gives a value a part of its own even without a binding.
  TimeGUI* termed = bound(
      L"<GUI NAME=\"Termed\" TYPE=\"COUNTER_TIMER\" GUI_NAME=\"HUD_Label\" TEXT_ID=\"HUD_TWO\""
      L" TERM2=\"VAR0 / 60\"><COUNTER COUNTER=\"TIME\"/></GUI>");
  termed->update(0.016);
  // The bound 3725.25 s leaves 5 after mod 60. The term gives about 62.09, which is again split as
  // seconds and leaves 2.
  EXPECT_EQ(textOf(L"HUD_Label"), L"5:2");
}

TEST_F(HudTest, AProgressElementSetsTheBarsRatioOrValue) {
  counters.values = {{L"DONE", 50.0f}};
  auto& bar = dynamic_cast<Zelvo::GUIProgressBar&>(*window(L"HUD_Bar"));
  bound(
      L"<GUI NAME=\"Share\" TYPE=\"PROGRESS_COUNTER\" GUI_NAME=\"HUD_Bar\" TERM=\"VAR0 / 100\">"
      L"<COUNTER COUNTER=\"DONE\"/></GUI>")
      ->update(0.016);
  // By default the term's result is a share of the bar's maximum, here 50 / 100 = 0.5.
  EXPECT_FLOAT_EQ(bar.getValue(), 100.0f);  // half of the maximum 200
  // With PERCENT="0" the term's 50 becomes the bar's value directly, not a share of 200.
  bound(
      L"<GUI NAME=\"Value\" TYPE=\"PROGRESS_COUNTER\" GUI_NAME=\"HUD_Bar\" PERCENT=\"0\""
      L" TERM=\"VAR0\"><COUNTER COUNTER=\"DONE\"/></GUI>")
      ->update(0.016);
  EXPECT_FLOAT_EQ(bar.getValue(), 50.0f);
  // Without a term the value is 0; a label is no bar.
  bound(L"<GUI NAME=\"Value\" TYPE=\"PROGRESS_COUNTER\" GUI_NAME=\"HUD_Bar\"/>")->update(0.016);
  EXPECT_FLOAT_EQ(bar.getValue(), 0.0f);
  // There is no value to compare here; the test only needs the update to get through a window of
  // the wrong type.
  bound(L"<GUI NAME=\"Label\" TYPE=\"PROGRESS_COUNTER\" GUI_NAME=\"HUD_Score\" TERM=\"1\"/>")
      ->update(0.016);
}

TEST_F(HudTest, AnAnimationElementShowsTheAnimationItsValuePicks) {
  counters.values = {{L"MOOD", 7.0f}};
  auto* element = dynamic_cast<TimeManagement::TimeGUIAnimationUseCounter*>(
      bound(L"<GUI NAME=\"Mood\" TYPE=\"ANIMATION_COUNTER\" GUI_NAME=\"HUD_Plain\" TERM=\"VAR0\">"
            L"<COUNTER COUNTER=\"MOOD\"/>"
            L"<ANIMATIONEN> \"|HudA|\" \"|HudB|\" \"|HudC|\" </ANIMATIONEN></GUI>"));
  ASSERT_NE(element, nullptr);
  // Before the first update no entry is shown. The marker differs from every index of the list, so
  // even entry 0 counts as a change.
  EXPECT_EQ(element->getShownIndex(), 0xFFFFFFFFu);
  // Refers to the window's own options, so the loop sees what each update writes without fetching
  // them again.
  const Zelvo::GUIDrawOptions& options = window(L"HUD_Plain")->getDrawOptions();
  // Fractions are cut off, so 1.9 picks entry 1; negative values and NaN fall to entry 0. The
  // indexes run 2, 0, 1, 0, so each pass has to switch the animation.
  const struct {
    float value;
    std::uint32_t index;
    const wchar_t* texture;
  } cases[] = {
      {7.0f, 2, L"HudTexC"},  // past the end: the last
      {-1.0f, 0, L"HudTexA"},
      {1.9f, 1, L"HudTexB"},
      {std::numeric_limits<float>::quiet_NaN(), 0, L"HudTexA"},
  };
  for (const auto& c : cases) {
    counters.values[L"MOOD"] = c.value;
    element->update(0.016);
    EXPECT_EQ(element->getShownIndex(), c.index) << c.value;
    // Stops the test before the next line would read the name through a null texture.
    ASSERT_NE(options.getTexture(Zelvo::GUIDrawOptions::kTexBackground), nullptr);
    EXPECT_EQ(options.getTexture(Zelvo::GUIDrawOptions::kTexBackground)->getName(), c.texture);
    EXPECT_TRUE(options.useBackPart);
    EXPECT_EQ(options.backPart.right, 16);
  }
  // A value on the same entry keeps the animation playing as it was.
  const Zelvo::Texture2DAnimation* playing = element->getAnimation();
  // 0.5 is cut to 0, the entry the NaN case left on show, so the same animation object must still
  // be there.
  counters.values[L"MOOD"] = 0.5f;
  element->update(0.016);
  EXPECT_EQ(element->getAnimation(), playing);
}

TEST_F(HudTest, ATextureElementShowsTheFrameAtItsValue) {
  counters.values = {{L"STOCK", 2.0f}};
  TimeGUI* element = bound(
      L"<GUI NAME=\"Stock\" TYPE=\"SET_TEXTURE_COUNTER\" GUI_NAME=\"HUD_Plain\""
      L" ANIMATION=\"HudStrip\" TERM=\"VAR0\"><COUNTER COUNTER=\"STOCK\"/></GUI>");
  element->update(0.016);
  const Zelvo::GUIDrawOptions& options = window(L"HUD_Plain")->getDrawOptions();
  // This kind fills the normal texture and its part, where the animation kind fills the
  // background.
  ASSERT_NE(options.getTexNormal(), nullptr);
  EXPECT_EQ(options.getTexNormal()->getName(), L"HudTexStrip");
  EXPECT_TRUE(options.useTexPart);
  // The strip's frames lie 16 apart: value 2 starts at 2 * 16 = 32, and value 3 below at 48.
  EXPECT_EQ(options.texPart.left, 32);
  counters.values[L"STOCK"] = 3.0f;
  element->update(0.016);
  EXPECT_EQ(options.texPart.left, 48);
  // An animation the library lacks shows nothing.
  bound(
      L"<GUI NAME=\"None\" TYPE=\"SET_TEXTURE_COUNTER\" GUI_NAME=\"HUD_Label\""
      L" ANIMATION=\"Missing\" TERM=\"1\"/>")
      ->update(0.016);
  EXPECT_EQ(window(L"HUD_Label")->getDrawOptions().getTexNormal(), nullptr);
}

TEST_F(HudTest, BindingStylesTheLabelAndAnUnknownKindOnlyStyles) {
  TimeGUI* element =
      bound(L"<GUI NAME=\"Styled\" TYPE=\"SPARKLES\" GUI_NAME=\"HUD_Button\" FONT=\"HudFont\"/>");
  // typeid on the object gives its exact class. A dynamic_cast to the base would also succeed for
  // a derived kind and prove nothing.
  EXPECT_EQ(typeid(*element), typeid(TimeGUI));
  auto& button = dynamic_cast<Zelvo::GUIButton&>(*window(L"HUD_Button"));
  EXPECT_EQ(button.getLabel()->getFontName(), L"HudFont");
  // The element holds the button itself, although the font went to the button's inner label.
  EXPECT_EQ(element->getWindow(), &button);
  const TimeGUI& noType = *bound(L"<GUI NAME=\"NoType\"/>");
  EXPECT_EQ(typeid(noType), typeid(TimeGUI));
}

TEST_F(HudTest, WithoutSteadyUpdateOnlyARefreshShowsNewValues) {
  counters.values = {{L"SCORE", 1.0f}};
  TimeGUI* element = bound(
      L"<GUI NAME=\"Lazy\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Score\" STEADY_UPDATE=\"0\">"
      L"<COUNTER COUNTER=\"SCORE\"/></GUI>");
  element->refresh();
  counters.values[L"SCORE"] = 2.0f;
  // The counter already stands at 2, but a steady update must leave the text at 1 until the next
  // refresh.
  element->update(0.016);
  EXPECT_EQ(textOf(L"HUD_Score"), L"Score: 1");
  element->refresh();
  EXPECT_EQ(textOf(L"HUD_Score"), L"Score: 2");
}

TEST_F(HudTest, MissingWindowsTextsAndBadFormatsShowNothingNew) {
  counters.values = {{L"SCORE", 42.0f}};
  // The cases lack a window (A, D, F), a text (C) or a list of animations (E), or aim a timer at a
  // window without a caption (B).
  const wchar_t* elements[] = {
      L"<GUI NAME=\"A\" TYPE=\"COUNTER\" GUI_NAME=\"Nowhere\"><COUNTER COUNTER=\"SCORE\"/></GUI>",
      L"<GUI NAME=\"B\" TYPE=\"COUNTER_TIMER\" GUI_NAME=\"HUD_Plain\"/>",
      L"<GUI NAME=\"C\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Label\" TEXT_ID=\"NO_SUCH_TEXT\"/>",
      (L"<GUI NAME=\"D\" TYPE=\"ANIMATION_COUNTER\" GUI_NAME=\"Nowhere\" TERM=\"1\">"
       L"<ANIMATIONEN> \"|HudA|\" \"|HudB|\" </ANIMATIONEN></GUI>"),
      L"<GUI NAME=\"E\" TYPE=\"ANIMATION_COUNTER\" GUI_NAME=\"HUD_Plain\"/>",
      L"<GUI NAME=\"F\" TYPE=\"SET_TEXTURE_COUNTER\" GUI_NAME=\"Nowhere\" ANIMATION=\"HudA\"/>",
  };
  // Of these elements only C names this label. The others pass by getting through bind and update.
  const std::wstring before = textOf(L"HUD_Label");
  for (const wchar_t* text : elements) {
    bound(text)->update(0.016);
  }
  EXPECT_EQ(textOf(L"HUD_Label"), before);
  // A text whose conversions do not fit the numbers is filled in safely.
  bound(
      L"<GUI NAME=\"G\" TYPE=\"COUNTER\" GUI_NAME=\"HUD_Label\" TEXT_ID=\"HUD_BAD\">"
      L"<COUNTER COUNTER=\"SCORE\"/></GUI>")
      ->update(0.016);
  // What a misfitting conversion prints is left open; the check only asks that 42 does not appear.
  EXPECT_EQ(textOf(L"HUD_Label").find(L"42"), std::wstring::npos);
}

}  // namespace
