#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/terrain/streets/StreetTestSupport.h>

namespace street_test {
namespace {

using objekt_test::expectNear;

// Three profile points across a 6 m road, no closing strip drawn.
constexpr wchar_t kFlatProfile[] =
    LR"(<STREET_PROFIL><SEGMENT X="-3"/> <SEGMENT X="0"/> <SEGMENT X="3"/></STREET_PROFIL>)";

// A straight path along x from 0 to 20, a row every 2 m: ten rows.
constexpr wchar_t kStraightPath[] =
    LR"(<STREET_SPLINE DIST_INTERPOL="2">
    <CONTROLLPOINT X="0"/> <CONTROLLPOINT X="20"/></STREET_SPLINE>)";

std::wstring streetData(const std::wstring& attributes, const std::wstring& profile,
                        const std::wstring& path) {
  return L"<STREET_DATA " + attributes + L">" + profile + path + L"</STREET_DATA>";
}

TEST_F(StreetTest, EveryRowIsTheProfileTurnedScaledAndPlacedAtItsPoint) {
  struct Case {
    const wchar_t* path;
    D3DXVECTOR3 leftOfStrip[3];  // row 0
  };
  const Case cases[] = {
      // Along +x the profile's right points to -z.
      {LR"(<STREET_SPLINE DIST_INTERPOL="2"><CONTROLLPOINT X="0"/>
          <CONTROLLPOINT X="20"/></STREET_SPLINE>)",
       {{0, 0, 3}, {0, 0, 0}, {0, 0, -3}}},
      // Along +z it points to +x.
      {LR"(<STREET_SPLINE DIST_INTERPOL="2"><CONTROLLPOINT Z="0"/>
          <CONTROLLPOINT Z="20"/></STREET_SPLINE>)",
       {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}}},
      // Twice as wide, at height 1.
      {LR"(<STREET_SPLINE DIST_INTERPOL="2"><DEFAULT SCALE="2"/><CONTROLLPOINT X="5" Y="1"/>
          <CONTROLLPOINT X="25" Y="1"/></STREET_SPLINE>)",
       {{5, 1, 6}, {5, 1, 0}, {5, 1, -6}}},
  };
  for (const Case& c : cases) {
    auto road = built(streetData(L"", kFlatProfile, c.path));
    ASSERT_EQ(road->getVertexCount(), 60u) << "10 rows x 3 strips x 2";
    for (std::size_t k = 0; k < 3; ++k) {
      expectNear(road->getVertices()[2 * k].position, c.leftOfStrip[k]);
      // The right vertex of strip k is the left one of strip k + 1.
      expectNear(road->getVertices()[2 * k + 1].position, c.leftOfStrip[(k + 1) % 3]);
    }
  }
}

TEST_F(StreetTest, EachStripRunsAlongTheRowsRightThenLeft) {
  auto road = built(streetData(L"", kFlatProfile, kStraightPath));
  const auto& indices = road->getIndices();
  ASSERT_EQ(indices.size(), 60u);
  // Strip 1 starts at index 20 (2R): row 0's right and left vertex of strip 1.
  EXPECT_EQ(indices[20], 3u);
  EXPECT_EQ(indices[21], 2u);
  EXPECT_EQ(indices[22], 2u * (1 * 3 + 1) + 1);  // row 1
  EXPECT_EQ(indices[59], 2u * (9 * 3 + 2));      // strip 2, row 9, left
}

TEST_F(StreetTest, TextureCoordinatesFollowTheStripsAndTheDistance) {
  auto road = built(streetData(L"",
                               LR"(<STREET_PROFIL>
      <SEGMENT X="-3" U_TILING="2" SYMETRIC="0" V_TILING="0.5"/>
      <SEGMENT X="0" U_TILING="3" USE_LAST_TEX_U="1" SCALE_TEX_U_LENGTH="1"/>
      <SEGMENT X="3" U_TILING="4"/></STREET_PROFIL>)",
                               kStraightPath));
  const auto& v = road->getVertices();
  const std::size_t row = 5 * 3 * 2;  // distance 10 of 18
  EXPECT_FLOAT_EQ(v[row + 0].u, 0.0f);
  EXPECT_FLOAT_EQ(v[row + 1].u, 2.0f);
  EXPECT_FLOAT_EQ(v[row + 2].u, 2.0f) << "continues where strip 0 ended";
  EXPECT_FLOAT_EQ(v[row + 3].u, 5.0f);
  EXPECT_FLOAT_EQ(v[row + 4].u, 0.0f) << "restarts";
  EXPECT_FLOAT_EQ(v[row + 0].v, 0.5f * 10.0f) << "V_TILING times the distance";
  EXPECT_FLOAT_EQ(v[row + 2].v, 10.0f / 18.0f * 3.0f) << "towards U_TILING at the end";
  EXPECT_FLOAT_EQ(v[row + 4].v, 10.0f / 6.0f * 4.0f) << "the distance in strip widths";
}

TEST_F(StreetTest, RowsAreGroupedIntoPartsWhoseBoxesReachTheNextRow) {
  struct Case {
    int points;
    const wchar_t* groups;
    int parts;
    int rowsPerPart;
  };
  const Case cases[] = {{25, L"10", 12, 2}, {5, L"10", 4, 1}, {10, L"3", 3, 3}};
  for (const Case& c : cases) {
    const std::wstring path = L"<STREET_SPLINE><CONTROLLPOINT X=\"0\"/><CONTROLLPOINT X=\"" +
                              std::to_wstring(c.points) + L"\"/></STREET_SPLINE>";
    auto road =
        built(streetData(std::wstring(L"ANZ_SEGMENTE=\"") + c.groups + L"\"", kFlatProfile, path));
    const auto& parts = road->getParts();
    ASSERT_EQ(parts.size(), static_cast<std::size_t>(c.parts)) << c.points;
    for (int i = 0; i < c.parts; ++i) {
      const Zelvo::StreetPart& part = parts[static_cast<std::size_t>(i)];
      EXPECT_EQ(part.first, i * c.rowsPerPart);
      EXPECT_EQ(part.last, part.first + c.rowsPerPart - 1);
      // Rows are 1 m apart along x; the box reaches the row after the last.
      EXPECT_NEAR(part.box.min.x, static_cast<float>(part.first), 1e-4f);
      EXPECT_NEAR(part.box.max.x, static_cast<float>(part.last + 1), 1e-4f);
      EXPECT_NEAR(part.box.max.z, 3.0f, 1e-4f);
    }
  }
}

TEST_F(StreetTest, NormalsAreSmoothAcrossAProfilePointUnlessItSaysOtherwise) {
  struct Case {
    const wchar_t* ridge;
    D3DXVECTOR3 normal;
  };
  const float a = 1.0f / std::sqrt(10.0f);
  const Case cases[] = {{LR"(<SEGMENT X="0" Y="1"/>)", {0, 1, 0}},
                        {LR"(<SEGMENT X="0" Y="1" SMOOTH_SEG="0"/>)", {0, 3 * a, -a}}};
  for (const Case& c : cases) {
    auto road = built(streetData(L"",
                                 std::wstring(LR"(<STREET_PROFIL><SEGMENT X="-3"/>)") + c.ridge +
                                     LR"(<SEGMENT X="3"/></STREET_PROFIL>)",
                                 kStraightPath));
    // Row 5, the ridge's vertex as the start of strip 1: smooth, or the
    // normal of the slope down to the right (towards -z).
    expectNear(road->getVertices()[2 * (5 * 3 + 1)].normal, c.normal);
  }
}

TEST_F(StreetTest, TangentFramesAreFiniteOnEveryRowAndFollowUAndV) {
  auto road = built(streetData(L"", kFlatProfile, kStraightPath));
  for (const Zelvo::StreetVertex& vertex : road->getVertices()) {
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(std::isfinite(vertex.tangent[i]) && std::isfinite(vertex.binormal[i]));
    }
  }
  const Zelvo::StreetVertex& middle = road->getVertices()[2 * (5 * 3 + 0)];
  expectNear(middle.tangent, D3DXVECTOR3(0, 0, -1));  // u grows across, to the right
  expectNear(middle.binormal, D3DXVECTOR3(1, 0, 0));  // v grows along the street
  expectNear(middle.normal, D3DXVECTOR3(0, 1, 0));
}

TEST_F(StreetTest, TheTerrainUnderAStreetIsFlattenedAndTheStreetSetsOntoIt) {
  terrain->tilt(0.25f);
  auto road =
      street(streetData(L"",
                        LR"(<STREET_PROFIL>
      <SEGMENT X="-3" Y="0.2"/> <SEGMENT X="-2" Y="0"/> <SEGMENT X="2" Y="0"/>
      <SEGMENT X="3" Y="0.2"/></STREET_PROFIL>)",
                        LR"(<STREET_SPLINE TERRAIN="Boden" CHANGE_RADIUS="2.5" DIST_INTERPOL="1">
      <CONTROLLPOINT X="-10" Y="2">"|CHANGE|" "|TERRAIN_PLACING|"</CONTROLLPOINT>
      <CONTROLLPOINT X="10" Y="2"/></STREET_SPLINE>)"));
  road->rebuild(0);
  // Grid points under the street (|z| <= 3, x from -10 to 9) now lie at the
  // path's height; beside it the slope stays.
  for (int x = -10; x <= 9; ++x) {
    for (int z = -3; z <= 3; ++z) {
      EXPECT_FLOAT_EQ(terrain->getHeightAtWorld(D3DXVECTOR3(x, 0, z)), 2.0f) << x << " " << z;
    }
    EXPECT_FLOAT_EQ(terrain->getHeightAtWorld(D3DXVECTOR3(x, 0, 6)), 0.25f * x);
  }
  const int ended = terrain->ended;
  road->rebuild(1);
  EXPECT_EQ(terrain->ended, ended + 1) << "the terrain is refreshed after placing";
  // The profile stands on the flattened ground: kerbs 0.2 above the road.
  const auto& v = road->getVertices();
  for (std::size_t r = 0; r < 20; ++r) {
    EXPECT_FLOAT_EQ(v[2 * (r * 4 + 0)].position.y, 2.2f);
    EXPECT_FLOAT_EQ(v[2 * (r * 4 + 1)].position.y, 2.0f);
    EXPECT_FLOAT_EQ(v[2 * (r * 4 + 3)].position.y, 2.2f);
  }
}

// Set onto a slope, the rows rise above where level 0 built them: the
// boxes of the object and of its parts follow.
TEST_F(StreetTest, BoxesHoldTheStreetAsItLiesOnTheTerrain) {
  terrain->tilt(0.25f);
  auto road = built(streetData(LR"(ANZ_SEGMENTE="4")", kFlatProfile,
                               LR"(<STREET_SPLINE TERRAIN="Boden">
      <CONTROLLPOINT X="-10">"|TERRAIN_PLACING|"</CONTROLLPOINT>
      <CONTROLLPOINT X="10"/></STREET_SPLINE>)"));
  const auto& v = road->getVertices();
  EXPECT_FLOAT_EQ(v.back().position.y, 0.25f * 9.0f) << "the last row, at x 9";
  for (const Zelvo::StreetPart& part : road->getParts()) {
    for (auto i = static_cast<std::size_t>(2 * 3 * part.first);
         i < static_cast<std::size_t>(2 * 3 * (part.last + 2)); ++i) {
      EXPECT_TRUE(part.box.containsPoint(v[i].position)) << part.first << " vertex " << i;
    }
  }
  for (const Zelvo::StreetVertex& vertex : v) {
    EXPECT_TRUE(road->getBoundingBox().containsPoint(vertex.position));
  }
}

}  // namespace
}  // namespace street_test
