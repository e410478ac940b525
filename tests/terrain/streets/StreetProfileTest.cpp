/*
 * Checks how a street reads its profile from XML: the order of the points, their smooth or flat
 * default and their material keys. The segments are filled when the street is constructed, so no
 * test here calls rebuild. Expected values follow the sorted profile, not the order in the file.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/terrain/streets/StreetTestSupport.h>

namespace street_test {
namespace {

// Gives the X values in stored order. The tests compare them with ==, which works because they use
// whole numbers that a float holds exactly.
std::vector<float> profileXs(const Zelvo::StreetObjekt& street) {
  std::vector<float> xs;
  for (const Zelvo::StreetSegment& segment : street.getSegments()) {
    xs.push_back(segment.x);
  }
  return xs;
}

TEST_F(StreetTest, TheProfileIsSortedByXAndTheOuterPointsOfTheFileAreFlat) {
  auto plain = street(
      LR"(<STREET_DATA><STREET_PROFIL>
      <SEGMENT X="2"/> <SEGMENT X="-2"/> <SEGMENT X="0"/></STREET_PROFIL></STREET_DATA>)");
  EXPECT_EQ(profileXs(*plain), (std::vector<float>{-2.0f, 0.0f, 2.0f}));
  // In profile order: X -2 (second in the file), 0 (last), 2 (first).
  const auto& segments = plain->getSegments();
  EXPECT_TRUE(segments[0].smooth);
  // The flat default goes by position in the file, before sorting: X 0 is flat though it ends up
  // in the middle, and X -2 is smooth though it ends up at the edge.
  EXPECT_FALSE(segments[1].smooth);
  EXPECT_FALSE(segments[2].smooth);

  auto outerSmooth = street(
      LR"(<STREET_DATA><STREET_PROFIL>
      <SEGMENT X="1" SMOOTH_SEG="1"/> <SEGMENT X="3"/></STREET_PROFIL></STREET_DATA>)");
  // A written SMOOTH_SEG overrides the default for an outer point; X 3 has none and stays flat.
  EXPECT_TRUE(outerSmooth->getSegments()[0].smooth);
  EXPECT_FALSE(outerSmooth->getSegments()[1].smooth);
}

// Only points without SEGMENT are sorted by X. For the others X plays no part in the order, so 9
// and 7 stand before -1.
TEST_F(StreetTest, ProfilePointsWithAnIndexGoWhereTheyAsk) {
  auto placed = street(
      LR"(<STREET_DATA><STREET_PROFIL>
      <SEGMENT X="5" SEGMENT="99"/> <SEGMENT X="1"/> <SEGMENT X="9" SEGMENT="0"/>
      <SEGMENT X="-1"/> <SEGMENT X="0"/> <SEGMENT X="7" SEGMENT="1"/>
      </STREET_PROFIL></STREET_DATA>)");
  // Sorted -1, 0, 1; then index 0 in front, index 1 after it, 99 appended.
  EXPECT_EQ(profileXs(*placed), (std::vector<float>{9.0f, 7.0f, -1.0f, 0.0f, 1.0f, 5.0f}));
}

TEST_F(StreetTest, ASegmentReadsItsMaterialKeys) {
  auto road = street(
      LR"(<STREET_DATA><STREET_PROFIL>
      <SEGMENT X="1" Y="0.2" COLOR="80FF0000" U_TILING="2" UV_TILING="4" SHADOW_RECEIVE="0.25"
               PARALLAX_AMOUNT="0.03" PARALLAX_SAMPLES="8 40" SPECULAR_POWER="12"
               TEXTUR="Gibtsnicht" SYMETRIC="0" USE_LAST_TEX_U="1"/>
      </STREET_PROFIL></STREET_DATA>)");
  const Zelvo::StreetSegment& segment = road->getSegments().at(0);
  EXPECT_FLOAT_EQ(segment.y, 0.2f);
  EXPECT_FLOAT_EQ(segment.uTiling, 4.0f) << "UV_TILING is read last and wins";
  EXPECT_FLOAT_EQ(segment.vTiling, 4.0f);
  EXPECT_FLOAT_EQ(segment.color[0], 1.0f);
  EXPECT_FLOAT_EQ(segment.color[1], 0.0f);
  EXPECT_FLOAT_EQ(segment.color[2], 0.0f);
  // COLOR is ARGB but stored with alpha last: the leading 80 is 128 / 255 = 0.50196.
  EXPECT_FLOAT_EQ(segment.color[3], 0.5019608f);
  // The stored value is the complement of SHADOW_RECEIVE: 1 - 0.25.
  EXPECT_FLOAT_EQ(segment.shadow, 0.75f);
  EXPECT_FLOAT_EQ(segment.parallaxAmount[0], 0.03f);
  EXPECT_FLOAT_EQ(segment.parallaxAmount[1], 0.0f) << "a one-item list keeps the second";
  EXPECT_EQ(segment.parallaxSamples[0], 8);
  EXPECT_EQ(segment.parallaxSamples[1], 40);
  EXPECT_FLOAT_EQ(segment.specularPower, 12.0f);
  EXPECT_EQ(segment.texture, nullptr) << "an unknown texture name leaves none";
  EXPECT_FALSE(segment.symmetric);
  EXPECT_TRUE(segment.useLastTexU);
}

TEST_F(StreetTest, AStreetNeedsTwoBuildLevelsAndIsNotCopied) {
  auto road = street(LR"(<STREET_DATA ANZ_SEGMENTE="3" DRAW_LAST_SEGMENT="0"/>)");
  EXPECT_EQ(road->getKind(), 2);
  EXPECT_EQ(road->clone(), nullptr);
  EXPECT_FALSE(road->drawsLastSegment());
  // A street without a profile can still be constructed; it is rebuild that refuses it.
  EXPECT_TRUE(road->getSegments().empty());
}

}  // namespace
}  // namespace street_test
