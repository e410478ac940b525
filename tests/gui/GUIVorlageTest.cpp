// Templates: mask words, references, and the aspects a window takes over
// while it is built and afterwards.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUIVorlageRef.h>
#include <gui/GUIWindowState.h>

namespace {

using gui_test::StateWindow;
using gui_test::texture;
using Zelvo::GUIDrawOptions;
using Zelvo::GUIVorlageRef;
using Zelvo::GUIWindowState;
namespace Aspect = Zelvo::GUIVorlageAspect;

// The mask starts at 0 and is built word by word from left to right: a plain word sets its bits,
// and a word with "!" clears them again. The order of the words therefore decides the result.
TEST(GUIVorlageRef, ReadsANameAndItsMaskWords) {
  struct Case {
    const wchar_t* value;
    const wchar_t* name;
    std::int32_t mask;
  };
  // "ALL !POSITION" ends as every bit but kPosition, while "!SIZE ALL" ends as kAll, because the
  // later ALL sets again what !SIZE had cleared. Unknown words and lower-case "size" add nothing,
  // and the double space does not count as a word.
  const Case cases[] = {
      {L"Knopf", L"Knopf", 0},
      {L"Knopf SIZE  TEXTURES", L"Knopf", Aspect::kSize | Aspect::kTextures},
      {L"Knopf ALL !POSITION", L"Knopf", ~Aspect::kPosition},
      {L"Knopf POSITION ALL", L"Knopf", Aspect::kAll},
      {L"Knopf !SIZE ALL", L"Knopf", Aspect::kAll},
      {L"Knopf DRAWTYPES unsinn size FONTSTYLES !FONTSTYLES", L"Knopf", Aspect::kDrawTypes},
      {L"", L"", 0},
  };
  for (const Case& c : cases) {
    const GUIVorlageRef ref(c.value);
    EXPECT_EQ(ref.name, c.name);
    EXPECT_EQ(ref.mask, c.mask) << c.value;
  }
}

// A template with every aspect set apart from the defaults, giving what
// its "IS_VORLAGE_FOR" says.
std::wstring vorlage(const std::wstring& name, const std::wstring& givesFor) {
  // The text of givesFor goes directly behind the closing quote of NAME, so it has to be empty or
  // begin with a space, or the attributes would run together.
  return L"<WINDOW NAME=\"" + name + L"\"" + givesFor +
         L"><WINDOW_PARAMS><MIN_SIZE X_OFF=\"20\"/>"
         L"<GUIRECT><POS_TL X_OFF=\"5\" Y_OFF=\"6\"/><SIZE X_OFF=\"50\" Y_OFF=\"60\"/></GUIRECT>"
         L"<DRAWOPTIONS ALPHA=\"0.5\" ACTIVE_BLEND=\"0.3\" TEX_NORMAL=\"VorlageNormal\" "
         L"EBENE=\"9\">"
         L"<DRAW_TYPE X=\"REPEAT\"/></DRAWOPTIONS><OPTIONS MOUSE_MOVE=\"1\"/>"
         L"<ANIMATION_GOAL NAME=\"AN\"/><ANIMATION_GOAL NAME=\"AUS\" SPEED=\"3\"/>"
         L"</WINDOW_PARAMS></WINDOW>";
}

// Two templates that differ in what they allow, built afresh for each test. A test may therefore
// change a template, as the goals test does, without disturbing the others.
class Vorlagen : public ::testing::Test {
 protected:
  // ALLES carries no IS_VORLAGE_FOR and so limits nothing; NUR_GROESSE gives size and textures,
  // whatever else a window asks for.
  Vorlagen() {
    texture(L"VorlageNormal");
    texture(L"EigenerHintergrund");
    make(L"ALLES", L"");
    make(L"NUR_GROESSE", L" IS_VORLAGE_FOR=\"SIZE TEXTURES\"");
  }
  // The pointer put into `templates` points into the map element itself. Elements of a std::map
  // stay where they are when others are inserted, so earlier pointers survive later calls; a
  // vector could move them.
  void make(const std::wstring& name, const std::wstring& givesFor) {
    StateWindow& window = made[name];
    window.build(vorlage(name, givesFor));
    templates[name] = &window.state;
  }
  // Builds a window that may refer to the templates by name. `keys` become attributes of the
  // WINDOW node and `params` its content. The state is returned as a copy because the window
  // itself ends with this function.
  GUIWindowState build(const std::wstring& keys, const std::wstring& params = L"") {
    StateWindow window;
    window.build(L"<WINDOW NAME=\"W\" " + keys + L">" + params + L"</WINDOW>", templates);
    return window.state;
  }

  // Owns the template windows. `templates` merely points into it and, being declared later, is
  // destroyed first.
  std::map<std::wstring, StateWindow> made;
  std::map<std::wstring, const GUIWindowState*> templates;
};

// What arrives is the overlap of the aspects asked for and those the template allows. NUR_GROESSE
// with ALL gives size 50 and the texture, but leaves position 0 and alpha 1.0. The templates set
// EBENE to 9, so the 0 expected below proves that it is left behind.
TEST_F(Vorlagen, APreTemplateGivesTheAspectsAskedForAndAllowed) {
  struct Case {
    const wchar_t* keys;
    float posX;
    float sizeX;
    bool texture;
    double alpha;
  };
  const Case cases[] = {
      {L"VORLAGE_PRE=\"ALLES\"", 0, 0, false, 1.0},  // a name alone asks for nothing
      {L"VORLAGE_PRE=\"ALLES ALL !POSITION\"", 0, 50, true, 0.5},
      {L"VORLAGE_PRE=\"ALLES POSITION COLORS\"", 5, 0, false, 0.5},
      {L"VORLAGE_PRE=\"NUR_GROESSE ALL\"", 0, 50, true, 1.0},
      {L"VORLAGE_PRE=\"FEHLT ALL\"", 0, 0, false, 1.0},  // not loaded (yet): nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const GUIWindowState state = build(c.keys);
    EXPECT_FLOAT_EQ(state.rect.pos.offX, c.posX);
    EXPECT_FLOAT_EQ(state.rect.size.offX, c.sizeX);
    EXPECT_EQ(state.drawOptions.getTexNormal() != nullptr, c.texture);
    EXPECT_DOUBLE_EQ(state.drawOptions.alpha, c.alpha);
    EXPECT_EQ(state.drawOptions.ebene, 0u);  // never passed on
  }
  // The reference keeps its name even when the lookup found no template, so it can still be read
  // from the finished state.
  EXPECT_EQ(build(L"VORLAGE_PRE=\"FEHLT ALL\"").vorlagePre.name, L"FEHLT");
}

// The pre template is applied first, then the window's own WINDOW_PARAMS resets most of it. Size
// falls from the template's 50 back to 0 because the own GUIRECT names just a position, and
// texture and mouseMove return to their defaults. The minimum size of 20 and the template's goals
// remain.
TEST_F(Vorlagen, OwnWindowParamsKeepOnlyLimitsGoalsAndTheirTimesFromThePreTemplate) {
  const GUIWindowState state = build(L"VORLAGE_PRE=\"ALLES ALL\" VORLAGE_POST=\"ALLES COLORS\"",
                                     L"<WINDOW_PARAMS><GUIRECT><POS_TL X_OFF=\"1\"/></GUIRECT>"
                                     L"<ANIMATION_GOAL NAME=\"EIGEN\"/></WINDOW_PARAMS>");
  EXPECT_FLOAT_EQ(state.minSize.offX, 20.0f);
  EXPECT_FLOAT_EQ(state.rect.pos.offX, 1.0f);
  EXPECT_FLOAT_EQ(state.rect.size.offX, 0.0f);
  EXPECT_EQ(state.drawOptions.getTexNormal(), nullptr);
  EXPECT_FALSE(state.options.mouseMove);
  ASSERT_EQ(state.goals.size(), 3u);  // the template's, then its own
  EXPECT_EQ(state.goals[0]->name, L"AN");
  EXPECT_EQ(state.goals[2]->name, L"EIGEN");
  // The AUS node sets no blend time itself, only SPEED, so this 0.3 comes from ACTIVE_BLEND in the
  // template's draw options.
  EXPECT_DOUBLE_EQ(state.goals[1]->drawOptions.activeBlend, 0.3);

  // The post template is only remembered; the window applies it when
  // complete, over its own values.
  EXPECT_DOUBLE_EQ(state.drawOptions.alpha, 1.0);
  EXPECT_EQ(state.vorlagePost.name, L"ALLES");
  // Works on a copy, so the built state stays as it was. The mask holds COLORS alone: alpha goes
  // from 1.0 to the template's 0.5, but x keeps its own 1 instead of taking the template's 5.
  GUIWindowState complete = state;
  complete.applyVorlage(*templates.at(complete.vorlagePost.name), complete.vorlagePost.mask);
  EXPECT_DOUBLE_EQ(complete.drawOptions.alpha, 0.5);
  EXPECT_FLOAT_EQ(complete.rect.pos.offX, 1.0f);
}

// ALLES has neither a mark nor a background texture. The missing mark still clears the window's
// own, whereas the missing background leaves the window's background and its draw type 2 alone.
TEST_F(Vorlagen, TexturesReplaceEveryLayerButABackgroundOnlyWhenTheTemplateHasOne) {
  GUIWindowState window;
  window.drawOptions.setTexture(GUIDrawOptions::kTexMark, texture(L"EigenerHintergrund"));
  window.drawOptions.setTexBackground(texture(L"EigenerHintergrund"));
  window.drawOptions.backDrawTypeX = 2;
  window.applyVorlage(*templates.at(L"ALLES"), Aspect::kTextures);
  EXPECT_EQ(window.drawOptions.getTexMark(), nullptr);  // replaced by none
  EXPECT_EQ(window.drawOptions.getTexNormal(), texture(L"VorlageNormal"));
  // This is the template's REPEAT: the draw type came along although the mask names just
  // kTextures.
  EXPECT_EQ(window.drawOptions.drawTypeX, 2u);
  EXPECT_EQ(window.drawOptions.getTexture(GUIDrawOptions::kTexBackground),
            texture(L"EigenerHintergrund"));
  EXPECT_EQ(window.drawOptions.backDrawTypeX, 2u);

  // The opposite case: this template has a background, so texture, draw type and useBackPart are
  // replaced together. It does not set backDrawTypeX, so the 4 expected below is that field's
  // initial value taking the place of 2.
  StateWindow withBackground;
  withBackground.state.drawOptions.setTexBackground(texture(L"VorlageNormal"));
  withBackground.state.drawOptions.useBackPart = true;
  window.applyVorlage(withBackground.state, Aspect::kTextures);
  EXPECT_EQ(window.drawOptions.getTexture(GUIDrawOptions::kTexBackground),
            texture(L"VorlageNormal"));
  EXPECT_EQ(window.drawOptions.backDrawTypeX, 4u);
  EXPECT_TRUE(window.drawOptions.useBackPart);
}

// The times have to reach the window, its default goal and its listed goals alike, since goals
// carry draw options of their own. The second half checks that copying goals takes a running blend
// along.
TEST_F(Vorlagen, TimesGoIntoEveryGoalAndGoalsCopyTheBlendState) {
  StateWindow window;
  window.build(L"<WINDOW><WINDOW_PARAMS><ANIMATION_GOAL NAME=\"X\"/></WINDOW_PARAMS></WINDOW>");
  window.state.applyVorlage(*templates.at(L"ALLES"), Aspect::kTimes);
  EXPECT_DOUBLE_EQ(window.state.drawOptions.activeBlend, 0.3);
  EXPECT_DOUBLE_EQ(window.state.defaultGoal.drawOptions.activeBlend, 0.3);
  EXPECT_DOUBLE_EQ(window.state.goals[0]->drawOptions.activeBlend, 0.3);

  // Leaves the template in the middle of a blend: AUS has speed 3, so at factor 1.0 the rate is
  // 3.0, and 0.1 of time leaves the progress well short of the end.
  StateWindow& source = made.at(L"ALLES");
  source.state.blendToGoal(L"AUS", 1.0, source);
  source.state.updateBlend(0.1, source);
  window.state.applyVorlage(source.state, Aspect::kAnimationGoals);
  ASSERT_EQ(window.state.goals.size(), 2u);
  // Two goals mean that the window's own "X" was replaced, not added to. The differing pointers
  // show that the goals are copied, so changing one window's goal cannot reach the other's.
  EXPECT_NE(window.state.goals[0].get(), source.state.goals[0].get());
  EXPECT_EQ(window.state.targetGoal.name, L"AUS");
  EXPECT_DOUBLE_EQ(window.state.blendRate, 3.0);
  EXPECT_DOUBLE_EQ(window.state.blendProgress, source.state.blendProgress);
}

}  // namespace
