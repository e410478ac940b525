/*
 * Checks the record of draw settings by itself, without a window: loading from XML, the texture
 * references it holds, and blending between records. Loading overlays a record, so a key that is
 * absent leaves the old value, while a key that is present but unknown clears its slot or flags.
 * Each filled texture slot owns one reference, and the tests measure this against a count taken
 * beforehand, because others may hold the same texture. Interpolation takes a start, a target and
 * a current record and returns a new one; two separate modes choose the sources for the normal
 * layers and for the back part.
 */
#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUIDrawOptions.h>

namespace {

using gui_test::deviceTextures;
using gui_test::parse;
using gui_test::texture;
using Zelvo::GUIDrawOptions;
using Zelvo::Texture2D;

TEST(GUIDrawOptions, ReadsItsKeysOnTopOfWhatItHolds) {
  GUIDrawOptions options;
  options.alpha = 0.5;
  options.activeBlend = 2.0;
  options.drawTypeY = 16;
  options.load(
      parse(L"<DRAWOPTIONS MODULATE_COLOR=\"80FF0000\" EBENE=\"-1\" CROSSBLEND=\"1\""
            L" INACTIVE_BLEND=\"0.25\">"
            L"<DRAW_TYPE X=\"REPEAT clamp\"/><SHAPE_DRAW_TYPE Y=\"SDP_STRETCH ALIGN_BACK\"/>"
            L"<BACK_DRAW_TYPE X=\"UNSINN\"/></DRAWOPTIONS>"),
      deviceTextures());
  EXPECT_FLOAT_EQ(options.modulateColor.r, 1.0f);
  EXPECT_FLOAT_EQ(options.modulateColor.g, 0.0f);
  EXPECT_FLOAT_EQ(options.modulateColor.b, 0.0f);
  // The colour is written alpha first: 80 is the alpha, 128 of 255, and FF0000 is pure red.
  EXPECT_FLOAT_EQ(options.modulateColor.a, 128.0f / 255.0f);
  // The field is unsigned, so -1 wraps to the highest value.
  EXPECT_EQ(options.ebene, 4294967295u);
  EXPECT_TRUE(options.crossBlend);
  EXPECT_DOUBLE_EQ(options.inactiveBlend, 0.25);
  // Flag names are matched without regard to case and combined by OR, 32 + 2 = 34.
  EXPECT_EQ(options.drawTypeX, 34u);  // REPEAT | CLAMP
  EXPECT_EQ(options.shapeDrawTypeY, 20u);
  EXPECT_EQ(options.backDrawTypeX, 0u);  // named, but no flag
  // Not named: kept.
  EXPECT_DOUBLE_EQ(options.alpha, 0.5);
  EXPECT_DOUBLE_EQ(options.activeBlend, 2.0);
  // DRAW_TYPE was present but named only X, so each axis is kept or replaced on its own.
  EXPECT_EQ(options.drawTypeY, 16u);
  // This test never sets these last two, so 1 and 4 are the values of a fresh record.
  EXPECT_EQ(options.shapeDrawTypeX, 1u);
  EXPECT_EQ(options.backDrawTypeY, 4u);
}

TEST(GUIDrawOptions, TakesNamedTexturesAndHoldsAReferenceOnEach) {
  Texture2D* knopf = texture(L"Knopf");
  Texture2D* rahmen = texture(L"Rahmen");
  const int knopfRefs = knopf->getRefCount();
  {
    GUIDrawOptions options;
    options.setTexBackground(rahmen);
    options.load(parse(L"<D TEX_NORMAL=\"Knopf\" TEX_MARK=\"Knopf\" TEX_DISABLE=\"Fehlt\"/>"),
                 deviceTextures());
    EXPECT_EQ(options.getTexNormal(), knopf);
    EXPECT_EQ(options.getTexMark(), knopf);
    EXPECT_EQ(options.getTexDisable(), nullptr);  // unknown name: empty slot
    EXPECT_EQ(options.getTexture(GUIDrawOptions::kTexBackground), rahmen);  // not named: kept
    // The same texture in two slots counts twice, once for each slot.
    EXPECT_EQ(knopf->getRefCount(), knopfRefs + 2);

    options.load(parse(L"<D TEX_NORMAL=\"Fehlt\"/>"), deviceTextures());
    // Naming an unknown texture empties the slot and gives up its reference; the mark slot is not
    // named and keeps the remaining one.
    EXPECT_EQ(options.getTexNormal(), nullptr);
    EXPECT_EQ(knopf->getRefCount(), knopfRefs + 1);
  }
  EXPECT_EQ(knopf->getRefCount(), knopfRefs);
}

TEST(GUIDrawOptions, CopiesShareTexturesByReference) {
  Texture2D* knopf = texture(L"Knopf");
  Texture2D* rahmen = texture(L"Rahmen");
  const int knopfRefs = knopf->getRefCount();
  const int rahmenRefs = rahmen->getRefCount();
  {
    GUIDrawOptions first;
    first.setTexNormal(knopf);
    GUIDrawOptions second(first);
    EXPECT_EQ(second.getTexNormal(), knopf);
    EXPECT_EQ(knopf->getRefCount(), knopfRefs + 2);

    GUIDrawOptions third;
    third.setTexNormal(rahmen);
    third = first;  // releases what it held
    EXPECT_EQ(rahmen->getRefCount(), rahmenRefs);
    // One reference each for the first, second and third record.
    EXPECT_EQ(knopf->getRefCount(), knopfRefs + 3);

    const GUIDrawOptions& itself = third;
    third = itself;  // a record copied onto itself keeps its textures alive
    // Setting a slot to the texture it already holds must not drop the old reference before taking
    // the new one, or a last reference would destroy the texture in between.
    second.setTexNormal(second.getTexNormal());
    EXPECT_EQ(knopf->getRefCount(), knopfRefs + 3);

    first.releaseTextures();
    EXPECT_EQ(first.getTexNormal(), nullptr);
    EXPECT_EQ(knopf->getRefCount(), knopfRefs + 2);
  }
  // The first record was emptied by hand, and its destructor must not release a second time; only
  // the other two give up a reference here.
  EXPECT_EQ(knopf->getRefCount(), knopfRefs);
}

struct TextureModeCase {
  int mode;
  double t;
  const wchar_t* expected;  // name of the normal texture shown
};

TEST(GUIDrawOptions, TextureModesSwitchSourcesAfterHalfway) {
  GUIDrawOptions start, target, current;
  start.setTexNormal(texture(L"Start"));
  target.setTexNormal(texture(L"Ziel"));
  current.setTexNormal(texture(L"Jetzt"));
  // Mode 0 always shows the current texture, 1 goes from start to target, 2 from current to target
  // and 3 from start to current. The switch comes strictly after 0.5: in mode 1, t = 0.5 still
  // shows the start and 0.51 the target.
  const TextureModeCase cases[] = {
      {0, 0.9, L"Jetzt"}, {1, 0.5, L"Start"}, {1, 0.51, L"Ziel"},  {2, 0.5, L"Jetzt"},
      {2, 1.0, L"Ziel"},  {3, 0.0, L"Start"}, {3, 0.75, L"Jetzt"},
  };
  for (const TextureModeCase& c : cases) {
    const GUIDrawOptions result =
        GUIDrawOptions::interpolate(start, target, current, c.t, c.mode, 0);
    ASSERT_NE(result.getTexNormal(), nullptr);
    EXPECT_EQ(result.getTexNormal()->getName(), c.expected) << c.mode << " at " << c.t;
  }
}

TEST(GUIDrawOptions, InterpolationBlendsNumbersAndKeepsTheCurrentRest) {
  GUIDrawOptions start, target, current;
  start.alpha = 0.0;
  target.alpha = 1.0;
  target.modulateColor = D3DXCOLOR(0.0f, 0.5f, 1.0f, 0.0f);
  target.activeBlend = 4.0;
  start.drawTypeX = 2;
  target.drawTypeX = 4;
  start.setTexBackground(texture(L"Start"));
  target.setTexBackground(texture(L"Ziel"));
  target.backDrawTypeX = 64;
  current.ebene = 7;
  current.useBackPart = true;

  // Mode 0 applies to the normal layers and mode 1 to the back part, so the two can be told apart
  // in one result.
  const GUIDrawOptions result = GUIDrawOptions::interpolate(start, target, current, 0.75, 0, 1);
  EXPECT_DOUBLE_EQ(result.alpha, 0.75);
  // The start colour is the default white, so red is 1 + 0.75 * (0 - 1) = 0.25 and green is 1 +
  // 0.75 * (0.5 - 1) = 0.625.
  EXPECT_FLOAT_EQ(result.modulateColor.r, 0.25f);
  EXPECT_FLOAT_EQ(result.modulateColor.g, 0.625f);
  EXPECT_FLOAT_EQ(result.modulateColor.a, 0.25f);
  // The start holds the default 0 here, which gives 0.75 * 4 = 3.
  EXPECT_DOUBLE_EQ(result.activeBlend, 3.0);
  EXPECT_EQ(result.drawTypeX, 1u);  // layer mode 0: the current draw types stay
  EXPECT_EQ(result.getTexture(GUIDrawOptions::kTexBackground)->getName(), L"Ziel");
  EXPECT_EQ(result.backDrawTypeX, 64u);
  // Fields that are not blended come from the current record, whatever t is.
  EXPECT_EQ(result.ebene, 7u);
  EXPECT_TRUE(result.useBackPart);
}

}  // namespace
