/*
 * Checks how a street path written as XML text becomes control points and then the finely spaced
 * points along it. The fixture's helper parses a text, loads it with a terrain lookup and, where
 * given, a spline registry, and only then computes the points, so a test reads a finished result.
 * Loading adds a lead point before the first and behind the last control point, which is why the
 * first point of a text is looked up at index 1. The expected values are small enough to work out
 * by hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <terrain/splines/SplineManager.h>
#include <terrain/streets/StreetSpline.h>
#include <tests/terrain/streets/StreetTestSupport.h>

namespace street_test {
namespace {

using Zelvo::StreetControlPoint;
using Zelvo::StreetSpline;

constexpr float kHalfPi = 1.5707964f;

class StreetSplineTest : public StreetTest {
 protected:
  // The spline of a "STREET_SPLINE" text, its points computed.
  StreetSpline spline(const std::wstring& text, const Zelvo::SplineManager* splines = nullptr) {
    StreetSpline result;
    // Only "Boden" is found; another name gives null, and the points are then computed without a
    // terrain as well.
    result.load(parse(text), splines, [this](const std::wstring& name) -> Zelvo::HeightMap* {
      return name == L"Boden" ? terrain : nullptr;
    });
    result.calcPoints(result.terrainName == L"Boden" ? terrain : nullptr);
    // The points hold addresses of control points, and the first test compares these with the
    // control points of the returned object, so the return must keep them valid.
    return result;
  }

  static std::vector<float> xs(const StreetSpline& s) {
    std::vector<float> out;
    for (const Zelvo::StreetPoint& point : s.points) {
      out.push_back(point.position.x);
    }
    return out;
  }
};

TEST_F(StreetSplineTest, AnOpenPathGetsLeadPointsAndStopsOneStepShortOfItsEnd) {
  const StreetSpline s = spline(
      LR"(<STREET_SPLINE DIST_INTERPOL="2">
      <CONTROLLPOINT X="0"/> <CONTROLLPOINT X="10"/></STREET_SPLINE>)");
  ASSERT_EQ(s.controlPoints.size(), 4u);
  // Each lead point carries the outer span on by its own length: 2 * 0 - 10 = -10 in front, 2 * 10
  // - 0 = 20 behind.
  EXPECT_EQ(s.controlPoints[0].position.x, -10.0f);
  EXPECT_EQ(s.controlPoints[3].position.x, 20.0f);
  // A span of 10 at a spacing of 2 gives 5 steps, so its points lie at 0/5 to 4/5 of it and x 10
  // itself is left out.
  EXPECT_EQ(s.controlPoints[1].steps, 5);
  EXPECT_EQ(xs(s), (std::vector<float>{0, 2, 4, 6, 8}));
  for (std::size_t k = 0; k < s.points.size(); ++k) {
    EXPECT_FLOAT_EQ(s.points[k].distance, 2.0f * static_cast<float>(k));
    EXPECT_FLOAT_EQ(s.points[k].yaw, kHalfPi);
    EXPECT_EQ(s.points[k].controlPoint, &s.controlPoints[1]);
  }
}

TEST_F(StreetSplineTest, ALoopGoesOutAndBackAndClosesOnItsFirstPoint) {
  const StreetSpline s = spline(
      LR"(<STREET_SPLINE DIST_INTERPOL="2">
      <CONTROLLPOINT X="0"/> <CONTROLLPOINT X="10"/> "|LOOP|"</STREET_SPLINE>)");
  std::vector<float> leads;
  for (const StreetControlPoint& point : s.controlPoints) {
    leads.push_back(point.position.x);
  }
  // The first point is repeated behind the last one, and the leads are the neighbours round the
  // loop, 10 at both ends; carrying the outer spans on would give -10.
  EXPECT_EQ(leads, (std::vector<float>{10, 0, 10, 0, 10}));
  EXPECT_EQ(xs(s), (std::vector<float>{0, 2, 4, 6, 8, 10, 8, 6, 4, 2, 0}));
}

TEST_F(StreetSplineTest, KeywordsSetAndClearTheSpanFlagsInTheirOrder) {
  struct Case {
    const wchar_t* texts;
    std::int32_t flags;
  };
  // The whole flag word is compared, so a bit too many fails too. CATMULL gives 3, the 2 of
  // CATMULL_Y plus 1; the last row shows that keywords must be in capitals.
  const Case cases[] = {
      {LR"("|CATMULL|")", 3},
      {LR"("|CATMULL_Y|")", 2},
      {LR"("|TERRAIN|" "|NO_TERRAIN_PLACING|")", 4},
      {LR"("|TERRAIN|" "|CHANGE|" "|NO_TERRAIN|")", 32},
      {LR"("|CHANGE|" "|DONT_CHANGE|" "|SMOOTH|")", 16},
      {LR"("|catmull|" "|Terrain|")", 0},
  };
  for (const Case& c : cases) {
    StreetControlPoint point;
    point.load(parse(std::wstring(L"<CONTROLLPOINT>") + c.texts + L"</CONTROLLPOINT>"));
    EXPECT_EQ(point.flags, c.flags) << c.texts;
  }
}

TEST_F(StreetSplineTest, CatmullYAloneCurvesOnlyTheHeight) {
  const StreetSpline s = spline(
      LR"(<STREET_SPLINE DIST_INTERPOL="3.5">
      <CONTROLLPOINT X="0" Z="0">"|CATMULL_Y|"</CONTROLLPOINT>
      <CONTROLLPOINT X="10" Y="4" Z="10"/> <CONTROLLPOINT X="20" Y="0" Z="0"/></STREET_SPLINE>)");
  // The span is sqrt(10² + 4² + 10²), about 14.7 long, and 14.7 / 3.5 = 4.2 gives the 4 steps.
  const Zelvo::StreetPoint& half = s.points.at(2);  // t = 0.5 of the first span (4 steps)
  EXPECT_FLOAT_EQ(half.position.x, 5.0f);
  // This is the telling check for a straight ground line: a curve through z -10, 0, 10, 0 would
  // give 6.25 here, while x is 5 either way because its values are evenly spaced.
  EXPECT_FLOAT_EQ(half.position.z, 5.0f);
  // Uniform Catmull-Rom through the heights -4, 0, 4, 0 at t = 0.5.
  EXPECT_FLOAT_EQ(half.position.y, 2.5f) << "the straight line gives 2";
}

TEST_F(StreetSplineTest, MapPointsArePlacedOnTheTerrainWithOrWithoutItsHeight) {
  // The slope has to be there before the spline is made, since its points take their heights while
  // it is built.
  terrain->tilt(0.5f);
  const StreetSpline s = spline(
      LR"(<STREET_SPLINE TERRAIN="Boden" PARAM_S_X="100" PARAM_S_Y="100">
      <CONTROLLPOINT IS_PARAM="1" X="50" Z="25" Y="7"/>
      <CONTROLLPOINT IS_PARAM="3" X="75" Z="25" Y="7"/></STREET_SPLINE>)");
  const StreetControlPoint& own = s.controlPoints.at(1);
  // X 50 of 100 is the middle of the terrain, -32 + 0.5 * 64 = 0, and Z 25 of 100 is -32 + 0.25 *
  // 64 = -16.
  EXPECT_FLOAT_EQ(own.position.x, 0.0f);
  EXPECT_FLOAT_EQ(own.position.z, -16.0f);
  EXPECT_FLOAT_EQ(own.position.y, 7.0f) << "IS_PARAM 1 keeps its own height";
  const StreetControlPoint& onGround = s.controlPoints.at(2);
  EXPECT_FLOAT_EQ(onGround.position.x, 16.0f);
  // The slope at x 16 is 16 * 0.5 = 8, which differs from the point's own 7.
  EXPECT_FLOAT_EQ(onGround.position.y, 8.0f) << "IS_PARAM 3 takes the terrain's";
}

TEST_F(StreetSplineTest, AParamGroupReachesOnlyTheListedPoints) {
  const StreetSpline s = spline(
      LR"(<STREET_SPLINE>
      <CONTROLLPOINT X="0"/> <CONTROLLPOINT X="5"/> <CONTROLLPOINT X="10"/>
      <PARAM_GROUP CONTROL_POINTS="0 2 7 -1" SCALE="2">"|CHANGE|"</PARAM_GROUP></STREET_SPLINE>)");
  // Read points 0, 1, 2 sit at 1, 2, 3 behind the lead point.
  EXPECT_EQ(s.controlPoints.at(1).flags, StreetControlPoint::kChange);
  // The group lists 0 and 2 but not 1; its entries 7 and -1 match no point and change nothing.
  EXPECT_EQ(s.controlPoints.at(2).flags, 0);
  EXPECT_EQ(s.controlPoints.at(3).flags, StreetControlPoint::kChange);
  EXPECT_FLOAT_EQ(s.controlPoints.at(3).scale, 2.0f);
  // The width scale runs from 2 to 1 over the first span.
  EXPECT_FLOAT_EQ(s.points.at(0).scale, 2.0f);
  // One step of five: 2 + (1 - 2) / 5 = 1.8.
  EXPECT_FLOAT_EQ(s.points.at(1).scale, 1.8f);
}

TEST_F(StreetSplineTest, ASpacingOfZeroOrLessOrLongerThanTheSpanGivesOnePointPerSpan) {
  const wchar_t* spacings[] = {LR"(DIST_INTERPOL="0")", LR"(DIST_INTERPOL="-3")",
                               LR"(DIST_INTERPOL="25")", LR"(DIST_INTERPOL="nichts")"};
  for (const wchar_t* spacing : spacings) {
    const StreetSpline s = spline(std::wstring(L"<STREET_SPLINE ") + spacing +
                                  LR"(><CONTROLLPOINT X="0"/> <CONTROLLPOINT X="10"/>
                                  <CONTROLLPOINT X="20"/></STREET_SPLINE>)");
    EXPECT_EQ(xs(s), (std::vector<float>{0, 10})) << spacing;
  }
  // INTERPOL_DISTANCE of a point wins over DIST_INTERPOL for its span.
  const StreetSpline own = spline(
      LR"(<STREET_SPLINE DIST_INTERPOL="5">
      <CONTROLLPOINT X="0" INTERPOL_DISTANCE="0"/> <CONTROLLPOINT X="10"/>
      <CONTROLLPOINT X="20"/></STREET_SPLINE>)");
  // The first span falls back to one point, while the second still uses 5 and gives 10 and 15.
  EXPECT_EQ(xs(own), (std::vector<float>{0, 10, 15}));
}

TEST_F(StreetSplineTest, APathOfTooManyPointsIsCutWithALogLine) {
  const StreetSpline s = spline(
      LR"(<STREET_SPLINE DIST_INTERPOL="0.000001">
      <CONTROLLPOINT X="0"/> <CONTROLLPOINT X="10"/> <CONTROLLPOINT X="20"/></STREET_SPLINE>)");
  // The first span asks for 10 / 0.000001 = 10,000,000 points, far above the limit.
  ASSERT_EQ(s.points.size(), static_cast<std::size_t>(StreetSpline::kMaxPoints));
  EXPECT_LT(s.points.back().position.x, 10.0f) << "the first span alone fills it";
  EXPECT_NE(log().find("StreetSpline: the path asks for more than 1048576 points"),
            std::string::npos);
}

TEST_F(StreetSplineTest, APathTakenFromARegistrySplineKeepsItsCurves) {
  Zelvo::SplineManager splines;
  splines.addSpline(
      Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline(parse(LR"(<SPLINE NAME="Weg">
        <CONTROLPOINT><POSITION X="0" Y="1" Z="0"/>
          <INTERPOL_TYPE TYPE="LINEAR">"|POS_X|" "|POS_Z|"</INTERPOL_TYPE></CONTROLPOINT>
        <CONTROLPOINT><POSITION X="8" Y="2" Z="0"/></CONTROLPOINT>
        <CONTROLPOINT><POSITION X="16" Y="3" Z="0"/></CONTROLPOINT></SPLINE>)"))));
  ASSERT_NE(splines.getSpline(L"Weg"), nullptr);
  const StreetSpline s =
      spline(LR"(<STREET_SPLINE CREATE_FROM_SPLINE="Weg" DIST_INTERPOL="4"/>)", &splines);
  ASSERT_EQ(s.controlPoints.size(), 5u);
  EXPECT_EQ(s.controlPoints[1].position, D3DXVECTOR3(0, 1, 0));
  EXPECT_EQ(s.controlPoints[1].flags, StreetControlPoint::kCatmullY) << "linear in x and z";
  // The spans are about 8.06 long, which gives two steps each at a spacing of 4.
  EXPECT_EQ(xs(s), (std::vector<float>{0, 4, 8, 12}));

  // An unknown name leaves no lead points either, only the line in the log.
  const StreetSpline missing = spline(LR"(<STREET_SPLINE CREATE_FROM_SPLINE="Fehlt"/>)", &splines);
  EXPECT_TRUE(missing.controlPoints.empty());
  EXPECT_TRUE(missing.points.empty());
  EXPECT_NE(log().find("no spline \"Fehlt\""), std::string::npos);
}

TEST_F(StreetSplineTest, ChangingSpansFlattenTheTerrainAndCreatingSpansTakeItsHeight) {
  terrain->tilt(0.25f);
  const StreetSpline s = spline(
      LR"(<STREET_SPLINE TERRAIN="Boden" CHANGE_RADIUS="3"
      CHANGE_FALLOFF="0.5" DIST_INTERPOL="4">
      <CONTROLLPOINT X="0" Y="1">"|CHANGE|"</CONTROLLPOINT>
      <CONTROLLPOINT X="8" Y="1">"|TERRAIN_CREATION|"</CONTROLLPOINT>
      <CONTROLLPOINT X="16" Y="1"/></STREET_SPLINE>)");
  ASSERT_EQ(s.points.size(), 4u);
  ASSERT_EQ(terrain->flattens.size(), 2u) << "the first span's two points";
  EXPECT_EQ(terrain->flattens[1].centre, D3DXVECTOR3(4, 1, 0));
  EXPECT_EQ(terrain->flattens[1].radius, 3.0);
  EXPECT_EQ(terrain->flattens[1].factor, 0.5f);
  // The edits of the whole path are closed once, not once per flattened point.
  EXPECT_EQ(terrain->ended, 1);
  EXPECT_FLOAT_EQ(s.points[1].position.y, 1.0f);
  // Flattening with radius 3 round x 4 reaches only the grid points x 2 to 6, so x 8 keeps 8 *
  // 0.25 = 2 and x 12 keeps 3.
  EXPECT_FLOAT_EQ(s.points[2].position.y, 2.0f) << "x 8 on the slope";
  EXPECT_FLOAT_EQ(s.points[3].position.y, 3.0f);
}

}  // namespace
}  // namespace street_test
