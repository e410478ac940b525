/*
 * Copies placed by a weight over the map are checked here: where they stand, how they are scaled
 * and turned, and what bad nodes leave behind. parameterWorld() puts Haus and the slope Hang ahead
 * of one placement with Haus as its source, the fixture's load() reads it, and placedCopies()
 * takes the two objects off the front. The places are random, so the tests check bounds and
 * relations between values instead of exact positions.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/terrain/placement/PlacementTestSupport.h>

namespace {

using placement_test::expectNear;
using placement_test::PlacementTest;

// Haus (scale 1) and the plane Hang over x, z in [0, 100] rising 45 degrees
// along x from height 2, with the placement after them.
std::vector<Zelvo::SceneObjekt*> placedCopies(std::vector<Zelvo::SceneObjekt*> loaded) {
  // A short load fails the expectation but goes on, so the min() keeps erase() inside the vector.
  EXPECT_GE(loaded.size(), 2u);
  loaded.erase(loaded.begin(), loaded.begin() + std::min<std::size_t>(2, loaded.size()));
  return loaded;
}

// The two objects ahead of the placement are the two that placedCopies() removes, so both must
// change together.
std::wstring parameterWorld(const std::wstring& placement) {
  return LR"(<OBJEKTE><OBJEKT NAME="Haus"/>
      <OBJEKT NAME="Hang" TYPE="HEIGHTMAP" BASE="2" SLOPE="45">
        <BASE_DATA INSERT_IN_SCENEGRAPH="0"/></OBJEKT>
      <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Haus"/>)" +
         placement + L"</OBJEKT_ANORDNUNG></OBJEKTE>";
}

// A weight of 1 within 0.2 of the map's centre, 0 beyond 0.25, linear
// between: accepted up to 0.225 from the centre.
constexpr const wchar_t* kDisc =
    LR"(<PARAMETER TYPE="DIST" CENTER="0.5 0.5" FALLOFF="0.2 0.25" VALUE="1 0"/>)";

TEST_F(PlacementTest, CopiesByParameterStandWhereTheWeightAccepts) {
  struct Case {
    std::wstring placement;
    std::size_t copies;
    bool onTerrain;
    // Largest distance of a copy's map place from (0.5, 0.5).
    float radius;
    float minY;
  };
  // A static weight of 1 accepts the whole map, whose corners lie sqrt(0.5) = 0.7071 from the
  // centre. The disc's weight falls from 1 to 0 between 0.2 and 0.25 and reaches the accepting 0.5
  // at 0.225; the last digit is room for rounding. A minY of -1e30 stands for no lower limit.
  const Case cases[] = {
      {LR"(<PARAMETER ANZAHL="50"><PARAMETER TYPE="STATIC" VALUE="1"/></PARAMETER>)", 50, false,
       0.7072f, -1e30f},
      {L"<PARAMETER ANZAHL=\"200\">" + std::wstring(kDisc) + L"</PARAMETER>", 200, false, 0.2251f,
       -1e30f},
      {L"<PARAMETER ANZAHL=\"200\" HEIGHTMAP=\"Hang\">" + std::wstring(kDisc) + L"</PARAMETER>",
       200, true, 0.2251f, -1e30f},
      {L"<PARAMETER ANZAHL=\"30\" HEIGHTMAP=\"Hang\" MIN_Y=\"60\">" + std::wstring(kDisc) +
           L"</PARAMETER>",
       30, true, 0.2251f, 60.0f},
  };
  for (const Case& c : cases) {
    manager.clear();
    const std::vector<Zelvo::SceneObjekt*> copies = placedCopies(load(parameterWorld(c.placement)));
    ASSERT_EQ(copies.size(), c.copies) << c.placement;
    // With a terrain the map place is stretched over its 100 units; without one it is the position
    // itself, from 0 to 1. Dividing by the extent makes both comparable.
    const float extent = c.onTerrain ? 100.0f : 1.0f;
    for (const Zelvo::SceneObjekt* copy : copies) {
      const D3DXVECTOR3 p = copy->getPosition();
      const float u = p.x / extent;
      const float v = p.z / extent;
      EXPECT_LE(std::hypot(u - 0.5f, v - 0.5f), c.radius) << c.placement << copy->getName();
      EXPECT_TRUE(u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f) << copy->getName();
      const float ground = c.onTerrain ? 2.0f + p.x : 0.0f;
      // The disc on Hang covers x from 27.5 to 72.5, so the ground runs from 29.5 to 74.5 and a
      // MIN_Y of 60 splits it: at x = 40 the ground of 42 is raised to 60, at x = 70 the 72 stays.
      EXPECT_NEAR(p.y, std::max(ground, c.minY), 1e-3f) << c.placement << copy->getName();
      EXPECT_EQ(copy->getSceneGraph(), &graph) << copy->getName();
    }
  }
}

TEST_F(PlacementTest, CopiesByParameterAreScaledAndTurnedInTheirRanges) {
  const std::vector<Zelvo::SceneObjekt*> copies = placedCopies(
      load(parameterWorld(LR"(<PARAMETER ANZAHL="100"><PARAMETER TYPE="STATIC" VALUE="0.5"/>
          <MINSCALE/><MAXSCALE X="2" Y="4" Z="8"/><MINROT YAW="90"/><MAXROT YAW="90"/>
        </PARAMETER>
        <PARAMETER ANZAHL="1" HEIGHTMAP="Hang" ROTATE_XZ="1">
          <PARAMETER TYPE="STATIC" VALUE="1"/><MINROT PITCH="90"/><MAXROT PITCH="90"/>
        </PARAMETER>)")));
  ASSERT_EQ(copies.size(), 101u) << "a weight of exactly 0.5 accepts";
  D3DXQUATERNION yaw;
  D3DXQuaternionRotationYawPitchRoll(&yaw, 1.5707963f, 0.0f, 0.0f);
  for (std::size_t i = 0; i < 100; ++i) {
    const D3DXVECTOR3 s = copies[i]->getScale();
    // As one factor drives the three axes, t read from x (1 to 2) must also give y and z: t = 0.25
    // means (1.25, 1.75, 2.75).
    const float t = s.x - 1.0f;
    EXPECT_TRUE(t >= 0.0f && t <= 1.0f) << copies[i]->getName();
    EXPECT_NEAR(s.y, 1.0f + 3.0f * t, 1e-4f) << copies[i]->getName();
    EXPECT_NEAR(s.z, 1.0f + 7.0f * t, 1e-4f) << copies[i]->getName();
    const D3DXQUATERNION& q = copies[i]->getRotation();
    // Minimum and maximum yaw are both 90, so the turn is known exactly; the absolute value
    // accepts a quaternion of opposite sign.
    EXPECT_NEAR(std::abs(D3DXQuaternionDot(&q, &yaw)), 1.0f, 1e-5f) << copies[i]->getName();
  }
  // Tilted onto the slope's normal (-0.7071, 0.7071, 0); the pitch range is
  // not drawn then.
  const D3DXMATRIX& world = copies[100]->getWorldMatrix();
  D3DXVECTOR3 up(world._21, world._22, world._23);
  D3DXVec3Normalize(&up, &up);
  expectNear(up, D3DXVECTOR3(-0.70710678f, 0.70710678f, 0.0f), L"up axis on the slope");
}

// Bad nodes end with a bounded result and, where the author made a
// mistake, a log line.
TEST_F(PlacementTest, DegenerateParameterAndTreeNodesPlaceNothing) {
  struct Case {
    const wchar_t* placement;
    std::size_t copies;
    const char* logged;
  };
  // A weight of 0.49 lies just under the accepting 0.5 everywhere, so the loop could go on for
  // good; 100000 rejections in a row end it. The three TREE nodes fail one step later each time:
  // no name, a name that is not registered, and an object that is no tree.
  const Case cases[] = {
      {LR"(<PARAMETER ANZAHL="5"/>)", 0, nullptr},
      {LR"(<PARAMETER ANZAHL="-3"><PARAMETER TYPE="STATIC" VALUE="1"/></PARAMETER>)", 0,
       "PARAMETER: ANZAHL -3 is negative; no copies"},
      {LR"(<PARAMETER ANZAHL="5"><PARAMETER TYPE="STATIC" VALUE="0.49"/></PARAMETER>)", 0,
       "PARAMETER: the weight rejected 100000 places in a row; stopped after 0 of 5 copies"},
      {LR"(<TREE/>)", 0, "TREE: no BAUMOBJEKT is named; no copies"},
      {LR"(<TREE BAUMOBJEKT="Fehlt"/>)", 0, "TREE: \"Fehlt\" is not registered; no copies"},
      {LR"(<TREE BAUMOBJEKT="Haus"/>)", 0, "TREE: \"Haus\" is no tree object; no copies"},
  };
  for (const Case& c : cases) {
    // The next world registers Haus and Hang again, so their names must be free.
    manager.clear();
    const std::vector<Zelvo::SceneObjekt*> copies = placedCopies(load(parameterWorld(c.placement)));
    EXPECT_EQ(copies.size(), c.copies) << c.placement;
    if (c.logged) {
      EXPECT_NE(log().find(c.logged), std::string::npos) << c.placement;
    }
  }
}

}  // namespace
