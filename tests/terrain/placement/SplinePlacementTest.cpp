/*
 * Copies set along a spline are checked for their spacing, offsets, turns and fit onto a terrain.
 * SetUp() registers two splines and loads the source and the slope once, and place() then loads
 * files that hold just a placement, so what it returns is the copies and nothing has to be cut
 * off. The splines live in a registry beside the object manager and outlast its clear(). Expected
 * positions are worked out from the straight spline's length of 100.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <terrain/splines/SplineInterpolators.h>
#include <tests/terrain/placement/PlacementTestSupport.h>
#include <tests/terrain/splines/SplineTestSupport.h>

namespace {

using placement_test::expectNear;

class SplinePlacement : public placement_test::PlacementTest {
 protected:
  // The base comes first: it registers the kinds and the placer that the load() below needs.
  void SetUp() override {
    PlacementTest::SetUp();
    // "Gerade" runs 100 units along +x at z = 10; "Punkt" has no length.
    addSpline(L"Gerade", {{0, 0, 10}, {50, 0, 10}, {100, 0, 10}});
    addSpline(L"Punkt", {{3, 0, 3}});
    load(
        LR"(<OBJEKTE><OBJEKT NAME="Pfahl"/>
        <OBJEKT NAME="Hang" TYPE="HEIGHTMAP" BASE="2" SLOPE="45"/></OBJEKTE>)");
  }

  // Linear interpolation makes the length the sum of the straight pieces, 50 + 50 = 100 for
  // Gerade. The name is set before the spline is registered, as the nodes refer to it by name.
  void addSpline(const std::wstring& name, std::initializer_list<D3DXVECTOR3> positions) {
    auto spline = Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline());
    spline->rename(name);
    spline_test::fillSpline(*spline, positions, Zelvo::interpolateLinear);
    terrain.splines.addSpline(spline);
  }

  // Pfahl and, where a node names it, Hang must already be registered, since this file does not
  // bring them.
  std::vector<Zelvo::SceneObjekt*> place(const std::wstring& spline) {
    return load(LR"(<OBJEKTE><OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Pfahl"/>)" + spline +
                L"</OBJEKT_ANORDNUNG></OBJEKTE>");
  }
};

TEST_F(SplinePlacement, CopiesAreSpacedByLengthAndLimits) {
  struct Case {
    const wchar_t* keys;
    std::vector<float> xs;
  };
  // The spacing is the length divided by ANZAHL, 100 / 4 = 25, then cut to MAX_DIST and raised to
  // MIN_DIST in that order. Copies end at the count or at the length, so a spacing of 40 gives 0,
  // 40 and 80, and 120 is too far. START_POS 110 wraps to 10. START_PARAM 1 is the middle point at
  // 50, and the next copy, at the end, wraps to 0.
  const Case cases[] = {
      {L"ANZAHL=\"4\"", {0, 25, 50, 75}},
      {L"ANZAHL=\"4\" MIN_DIST=\"30\"", {0, 30, 60, 90}},
      {L"ANZAHL=\"4\" MIN_DIST=\"40\"", {0, 40, 80}},
      {L"ANZAHL=\"4\" MAX_DIST=\"10\"", {0, 10, 20, 30}},
      // MIN_DIST wins when the limits cross.
      {L"ANZAHL=\"4\" MAX_DIST=\"10\" MIN_DIST=\"40\"", {0, 40, 80}},
      // The start wraps around; the count still ends at the length.
      {L"ANZAHL=\"4\" START_POS=\"110\"", {10, 35, 60, 85}},
      {L"ANZAHL=\"2\" START_PARAM=\"1\"", {50, 0}},
      {L"ANZAHL=\"0\"", {}},
  };
  for (const bool exact : {false, true}) {
    for (const Case& c : cases) {
      // Hang goes too and is not loaded again, as no case here names a terrain.
      manager.clear();
      load(LR"(<OBJEKTE><OBJEKT NAME="Pfahl"/></OBJEKTE>)");
      const std::wstring keys =
          std::wstring(c.keys) + L" USE_EXACT_DISTANCE=\"" + (exact ? L"1" : L"0") + L"\"";
      const std::vector<Zelvo::SceneObjekt*> copies =
          place(L"<SPLINE SPLINE_NAME=\"Gerade\" " + keys + L"/>");
      ASSERT_EQ(copies.size(), c.xs.size()) << keys;
      // The straight search walks in fiftieths of the spacing (at most 0.8
      // here): each copy may lie up to one more step further on.
      for (std::size_t i = 0; i < copies.size(); ++i) {
        // The overshoot adds up from copy to copy: with a spacing of 40 a step is 40 / 50 = 0.8,
        // so the third copy may be off by 2.4.
        const float tolerance = exact ? 0.8f * static_cast<float>(i + 1) : 1e-3f;
        const D3DXVECTOR3 p = copies[i]->getPosition();
        EXPECT_NEAR(p.x, c.xs[i], tolerance) << keys << L" copy " << i;
        EXPECT_NEAR(p.z, 10.0f, 1e-4f) << keys << L" copy " << i;
      }
    }
  }
}

TEST_F(SplinePlacement, OffsetsTerrainAndTurnsFollowTheSpline) {
  // Binormal offsets of exactly 2 (both limits) push every copy to z = 12;
  // on the slope (height 2 + x) and with the normal offset 1 added.
  const std::vector<Zelvo::SceneObjekt*> copies = place(
      LR"(<SPLINE SPLINE_NAME="Gerade" ANZAHL="3" MIN_DIST="20" USE_EXACT_DISTANCE="0"
          HEIGHTMAP="Hang" PLACE_ON_HEIGHTMAP="1" ROTATE_Y="1">
          <MIN_VERSCHIEBUNG BINORM="2" NORM="1"/><MAX_VERSCHIEBUNG BINORM="2" NORM="1"/>
          <MINSCALE X="2" Y="2" Z="2"/><MAXSCALE X="2" Y="2" Z="2"/></SPLINE>)");
  ASSERT_EQ(copies.size(), 3u);
  D3DXQUATERNION turn;
  D3DXQuaternionRotationYawPitchRoll(&turn, -1.5707963f, 0.0f, 0.0f);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    // The spacing is 100 / 3, above the MIN_DIST of 20, which therefore changes nothing. The
    // second copy stands at x = 33.33 and height 2 + 33.33 + 1 = 36.33.
    const float x = 33.333333f * static_cast<float>(i);
    expectNear(copies[i]->getPosition(), D3DXVECTOR3(x, 3.0f + x, 12.0f), copies[i]->getName());
    expectNear(copies[i]->getScale(), D3DXVECTOR3(2, 2, 2), copies[i]->getName());
    // The binormal (0, 0, 1) heads 90 degrees: a yaw of -90.
    const D3DXQUATERNION& q = copies[i]->getRotation();
    // The signs are compared here as well, so a yaw of +90 would fail: y must be -0.7071.
    EXPECT_NEAR(q.y, turn.y, 1e-5f) << copies[i]->getName();
    EXPECT_NEAR(q.w, turn.w, 1e-5f) << copies[i]->getName();
  }
  EXPECT_NEAR(terrain.splines.getSpline(L"Gerade")->getLength(), 100.0f, 1e-4f)
      << "the registered spline stays as it was";
}

TEST_F(SplinePlacement, ChangedSplinesAreScaledOntoTheTerrain) {
  // x / 200 and z / 100 as map places on the slope (100 units wide).
  const std::vector<Zelvo::SceneObjekt*> copies = place(
      LR"(<SPLINE SPLINE_NAME="Gerade" ANZAHL="2" USE_EXACT_DISTANCE="0" HEIGHTMAP="Hang">
          <CHANGE_SPLINE PARAM_S_X="200" PARAM_S_Y="100"/></SPLINE>)");
  ASSERT_EQ(copies.size(), 2u);
  expectNear(copies[0]->getPosition(), D3DXVECTOR3(0, 2, 10), L"first");
  // Half way along, x = 50 becomes the map place 50 / 200 = 0.25, which is 25 on the terrain with
  // height 2 + 25 = 27; z = 10 becomes 0.1 and so 10 again.
  expectNear(copies[1]->getPosition(), D3DXVECTOR3(25, 27, 10), L"second");
}

TEST_F(SplinePlacement, HeadingsOfDirections) {
  struct Case {
    float x;
    float z;
    float degrees;
  };
  // The angle runs from +x towards +z. It is not brought into 0 to 360: (1, -1) stays at -45,
  // while (-1, -1) gives 225 and (0, -1) gives 270. The zero vector has no direction and yields
  // 90.
  const Case cases[] = {{1, 0, 0},  {0, 1, 90},   {-1, 0, 180},  {0, -1, 270},
                        {2, 2, 45}, {1, -1, -45}, {-1, -1, 225}, {0, 0, 90}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Zelvo::directionAngle2D(c.x, c.z), c.degrees, 1e-4f) << c.x << " " << c.z;
  }
}

TEST_F(SplinePlacement, DegenerateSplinesPlaceNothingAndSaySo) {
  struct Case {
    const wchar_t* node;
    const char* logged;
  };
  // A MAX_DIST of 0 cuts the spacing to 0, which would pile a million copies on one spot. With -4
  // and -5 the lower limit does not lift it above 0 either, so the node ends before the first
  // copy.
  const Case cases[] = {
      {LR"(<SPLINE SPLINE_NAME="Fehlt" ANZAHL="3"/>)", "SPLINE \"Fehlt\" is not registered"},
      {LR"(<SPLINE SPLINE_NAME="Punkt" ANZAHL="3"/>)", "SPLINE \"Punkt\" has no length"},
      {LR"(<SPLINE SPLINE_NAME="Gerade" ANZAHL="-3"/>)", "SPLINE: ANZAHL -3 is negative"},
      {LR"(<SPLINE SPLINE_NAME="Gerade" ANZAHL="1000000" MAX_DIST="0"/>)",
       "SPLINE \"Gerade\": the spacing is not above 0"},
      {LR"(<SPLINE SPLINE_NAME="Gerade" ANZAHL="1000000" MAX_DIST="-4" MIN_DIST="-5"
          USE_EXACT_DISTANCE="0"/>)",
       "SPLINE \"Gerade\": the spacing is not above 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place(c.node).size(), 0u) << c.node;
    EXPECT_NE(log().find(c.logged), std::string::npos) << c.node;
  }
}

}  // namespace
