/*
 * Tests the geometry of Spline: the lead points beyond its ends, directions and frames,
 * interpolation per channel, lengths and the search for the closest point. Most tests fill a
 * spline with a few points whose results can be worked out by hand, then evaluate it at a
 * parameter t, where the whole part is the point index and the fraction the way to the next point.
 * Direct edits to the control points need a rebuild() before derived values such as lengths and
 * directions follow.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <core/sigslot.h>
#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineInterpolators.h>
#include <tests/terrain/splines/SplineTestSupport.h>

namespace {

using spline_test::expectVector;
using spline_test::fillSpline;
using Zelvo::Spline;
using Zelvo::SplineControlPoint;

// An L: ten along x, then ten along z.
void fillBend(Spline& spline, Zelvo::SplineInterpolator interpolator, float param = 0.0f) {
  fillSpline(spline, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, interpolator, param);
}

TEST(Spline, OpenSplineHasLeadPointsAlongItsEndsAndAveragedFrames) {
  Spline spline;
  fillSpline(spline, {{0, 0, 0}, {10, 0, 0}});
  // An open spline gets two lead points at each end, which carry its end segments on at the same
  // spacing.
  ASSERT_EQ(spline.getLeadIn().size(), 2u);
  ASSERT_EQ(spline.getLeadOut().size(), 2u);
  expectVector(spline.getLeadIn()[0].position, {-20, 0, 0}, "lead-in 0");
  expectVector(spline.getLeadIn()[1].position, {-10, 0, 0}, "lead-in 1");
  expectVector(spline.getLeadOut()[0].position, {20, 0, 0}, "lead-out 0");
  expectVector(spline.getLeadOut()[1].position, {30, 0, 0}, "lead-out 1");
  EXPECT_FLOAT_EQ(spline.getLength(), 10.0f);
  // Indices 0 and 1 are the control points and 2 and 3 the lead-out, so 9 is held at the last lead
  // point. Below zero, -1 is the lead-in point next to the start, and -9 is held at the outermost.
  EXPECT_EQ(spline.getControlPoint(2 + 7), &spline.getLeadOut()[1]);
  EXPECT_EQ(spline.getControlPoint(-9), &spline.getLeadIn()[0]);
  EXPECT_EQ(spline.getControlPoint(-1), &spline.getLeadIn()[1]);

  // The default slot interpolates all fifteen channels halfway.
  Spline turned;
  fillSpline(turned, {{0, 0, 0}, {10, 0, 0}});
  // Halfway between the default (1, 1, 1) and this gives (2, 3, 4). User data is not derived, so
  // no rebuild is needed.
  turned.getControlPoints()[1].userData = {3, 5, 7};
  SplineControlPoint out;
  // Directions, frames and user data of point 1 as rebuilt, then the mix.
  turned.getPointAt(out, 0.5f);
  expectVector(out.position, {5, 0, 0}, "position");
  expectVector(out.direction, {10, 0, 0}, "direction");
  expectVector(out.binormal, {0, 0, 1}, "binormal");
  expectVector(out.normal, {0, 1, 0}, "normal");
  expectVector(out.userData, {2, 3, 4}, "user data");
}

TEST(Spline, EveryInterpolatorGivesItsPositionAndDirectionOnABend) {
  struct Case {
    const char* name;
    Zelvo::SplineInterpolator interpolator;
    float param;
    float t;
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
  };
  // Averaged raw directions: point 0 and 1 (5, 0, 5), point 2 (0, 0, 10).
  const Case cases[] = {
      {"none", Zelvo::interpolateNone, 0.0f, 1.5f, {10, 0, 0}, {5, 0, 5}},
      {"linear", Zelvo::interpolateLinear, 0.0f, 0.5f, {5, 0, 0}, {5, 0, 5}},
      {"linear", Zelvo::interpolateLinear, 0.0f, 1.5f, {10, 0, 5}, {2.5f, 0, 7.5f}},
      // Backwards from point 0 on the line to point 1.
      {"linear before the start", Zelvo::interpolateLinear, 0.0f, -0.5f, {-5, 0, 0}, {5, 0, 5}},
      // Through (-10, 0, 0), (0, 0, 0), (10, 0, 0), (10, 0, 10) at s = 0.5.
      {"catmull", Zelvo::interpolateCatmull, 0.0f, 0.5f, {5.625f, 0, -0.625f}, {5, 0, 5}},
      {"catmull at a point", Zelvo::interpolateCatmull, 0.0f, 1.0f, {10, 0, 0}, {5, 0, 5}},
      {"linear+ half ahead", Zelvo::interpolateLinearPlus, 0.5f, 0.5f, {5, 0, 0}, {5, 0, 0}},
      {"linear+ 3 acts as 1", Zelvo::interpolateLinearPlus, 3.0f, 0.5f, {5, 0, 0}, {5, 0, 5}},
      {"linear+ -5 acts as -1", Zelvo::interpolateLinearPlus, -5.0f, 0.5f, {5, 0, 0}, {-10, 0, 0}},
      {"linear+ without param", Zelvo::interpolateLinearPlus, 0.0f, 0.5f, {5, 0, 0}, {0, 0, 0}},
      {"catmull+ without param",
       Zelvo::interpolateCatmullPlus,
       0.0f,
       0.5f,
       {5.625f, 0, -0.625f},
       {0, 0, 0}},
      {"catmull+ to the next point",
       Zelvo::interpolateCatmullPlus,
       0.5f,
       0.5f,
       {5.625f, 0, -0.625f},
       {4.375f, 0, 0.625f}},
  };
  for (const Case& c : cases) {
    Spline spline;
    fillBend(spline, c.interpolator, c.param);
    SplineControlPoint out;
    spline.getPointAt(out, c.t);
    const std::string context = std::string(c.name) + " at " + std::to_string(c.t);
    expectVector(out.position, c.position, context + " position");
    expectVector(out.direction, c.direction, context + " direction");
  }
}

TEST(Spline, PlusKindsRebuildTheFrameFromTheirDirection) {
  Spline spline;
  // Looking ahead by 1 from t = 1 gives (10, 0, 10) - (10, 0, 0).
  fillBend(spline, Zelvo::interpolateLinearPlus, 1.0f);
  SplineControlPoint out;
  spline.getPointAt(out, 1.0f);
  // Towards (10, 0, 10): d = (0, 0, 1), binormal (-1, 0, 0), normal (0, 1, 0).
  expectVector(out.direction, {0, 0, 10}, "direction keeps its length");
  // This is d x (0, 1, 0), so the frame follows the new direction and not the one averaged at the
  // point.
  expectVector(out.binormal, {-1, 0, 0}, "binormal");
  expectVector(out.normal, {0, 1, 0}, "normal");
}

TEST(Spline, SlotsWriteOnlyTheirChannelsAndStopAtTheFirstEmptySlot) {
  Spline spline;
  fillBend(spline, nullptr);
  // Slots run in order, and a later one overwrites the channels it shares with an earlier one.
  // Slot 0 writes the point itself to all channels, then slot 2 replaces x alone.
  for (SplineControlPoint& point : spline.getControlPoints()) {
    point.interpolators[0] = Zelvo::interpolateNone;
    point.channelMasks[0] = Zelvo::SplineChannel::All;
    // Skipped for its empty mask, but it does not end the slots.
    point.interpolators[1] = Zelvo::interpolateCatmull;
    point.channelMasks[1] = 0;
    point.interpolators[2] = Zelvo::interpolateLinear;
    point.channelMasks[2] = Zelvo::SplineChannel::PosX;
    // After the empty slot 3: never reached.
    point.interpolators[4] = Zelvo::interpolateLinear;
    point.channelMasks[4] = Zelvo::SplineChannel::All;
  }
  spline.rebuild();
  SplineControlPoint out;
  spline.getPointAt(out, 1.5f);
  // Had slot 4 run, z would be 5 here.
  expectVector(out.position, {10, 0, 0}, "only x moves, and it stays on the segment");
  spline.getPointAt(out, 0.25f);
  expectVector(out.position, {2.5f, 0, 0}, "x from the linear slot");
}

TEST(Spline, AveragingOffKeepsRawDirections) {
  Spline spline;
  // Set before the points are filled in, as the directions are derived then.
  spline.setAverageDirections(false);
  fillBend(spline, nullptr);
  // A raw direction is the next point minus this one, with its length kept.
  expectVector(spline.getControlPoints()[0].direction, {10, 0, 0}, "point 0");
  expectVector(spline.getControlPoints()[1].direction, {0, 0, 10}, "point 1");
  expectVector(spline.getControlPoints()[2].direction, {0, 0, 10}, "point 2 to the lead-out");
}

TEST(Spline, LengthsAndDistancesOpenAndLooped) {
  struct Case {
    bool loop;
    float distance;
    float param;
  };
  // Open, distances are held to the ends. Looped, the closing leg makes the length 20, so -5 wraps
  // to 15 and thus to 1.5. Two full laps, 40, come out as the end of the loop, 2, and not as 0.
  const Case cases[] = {
      {false, 15.0f, 1.0f}, {false, -3.0f, 0.0f}, {false, 2.5f, 0.25f},
      {true, 15.0f, 1.5f},  {true, -5.0f, 1.5f},  {true, 40.0f, 2.0f},
  };
  for (const Case& c : cases) {
    Spline spline;
    spline.setLoop(c.loop);
    fillSpline(spline, {{0, 0, 0}, {10, 0, 0}});
    EXPECT_FLOAT_EQ(spline.getLength(), c.loop ? 20.0f : 10.0f);
    EXPECT_FLOAT_EQ(spline.distanceToParam(c.distance), c.param)
        << (c.loop ? "loop " : "open ") << c.distance;
  }
  Spline bend;
  fillBend(bend, nullptr);
  // Each leg is 10 long: 0.25 is 2.5 along the first, 1.5 is 10 + 5, and anything past the last
  // point stays at 20.
  EXPECT_FLOAT_EQ(bend.paramToDistance(0.25f), 2.5f);
  EXPECT_FLOAT_EQ(bend.paramToDistance(1.5f), 15.0f);
  EXPECT_FLOAT_EQ(bend.paramToDistance(2.5f), 20.0f);
  EXPECT_FLOAT_EQ(bend.distanceToParam(12.5f), 1.25f);

  Spline square;
  square.setLoop(true);
  fillSpline(square, {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}});
  // A loop has three lead points on each side, copied from the other end: points 1, 2, 3 before
  // the start and 0, 1, 2 after the end.
  ASSERT_EQ(square.getLeadIn().size(), 3u);
  expectVector(square.getLeadIn()[0].position, {10, 0, 0}, "loop lead-in from the end");
  expectVector(square.getLeadOut()[2].position, {10, 0, 10}, "loop lead-out from the start");
  EXPECT_FLOAT_EQ(square.getLength(), 40.0f);
  // One lap is 40, so -5 becomes 35, halfway along the fourth leg; 85 is two laps and 5.
  EXPECT_FLOAT_EQ(square.distanceToParam(-5.0f), 3.5f);
  EXPECT_FLOAT_EQ(square.distanceToParam(85.0f), 0.5f);
}

TEST(Spline, ClosestPointsInTheGroundPlane) {
  struct Case {
    const char* name;
    bool loop;
    float x;
    float z;
    float t;
    float distance;
  };
  // Past the end, t = 3 is the first lead-out point at (10, 0, 20), 5 from the query. Before the
  // start there is no such reach, as samples begin at t = 0. On the closing leg t = 2.75 is (2.5,
  // 0, 2.5), and its distance to (0, 5) is the root of 12.5.
  const Case cases[] = {
      {"on the first leg", false, 5.0f, 3.0f, 0.5f, 3.0f},
      {"beside the second leg", false, 12.0f, 5.0f, 1.5f, 2.0f},
      // Samples run on to t = n, into the lead-out.
      {"past the end", false, 10.0f, 25.0f, 3.0f, 5.0f},
      {"before the start", false, -4.0f, 3.0f, 0.0f, 5.0f},
      // The closing leg of a loop, from the last point back to the first.
      {"closing leg", true, 0.0f, 5.0f, 2.75f, 3.5355339f},
  };
  for (const Case& c : cases) {
    Spline spline;
    spline.setLoop(c.loop);
    fillBend(spline, nullptr);
    // The query is x and z; height plays no part.
    const float query[2] = {c.x, c.z};
    float t = -1.0f;
    float distance = -1.0f;
    // A step that float sums exactly, so the samples reach t = n.
    ASSERT_TRUE(spline.getClosestPoint(query, t, distance, 0.25f)) << c.name;
    EXPECT_NEAR(t, c.t, 1e-4f) << c.name;
    EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
  }
}

// Counts how often the changed signal fires. The has_slots base lets the signal connect to it and
// ends the connection when the counter is destroyed.
class ChangeCounter : public sigslot::has_slots<> {
 public:
  void onChanged(Spline&) { ++count; }
  int count = 0;
};

TEST(Spline, DegenerateSplinesGiveSafeResults) {
  const float query[2] = {1.0f, 1.0f};
  float t = -1.0f;
  float distance = -1.0f;

  Spline empty;
  SplineControlPoint out;
  // Odd values, so that a point left unwritten would show.
  out.position = {9, 9, 9};
  expectVector(empty.getPointAt(out, 3.0f).position, {0, 0, 0}, "empty: the default point");
  EXPECT_EQ(empty.getControlPoint(0), nullptr);
  EXPECT_FLOAT_EQ(empty.paramToDistance(2.0f), 0.0f);
  EXPECT_FLOAT_EQ(empty.distanceToParam(5.0f), 0.0f);
  EXPECT_FALSE(empty.getClosestPoint(query, t, distance, 0.1f));

  Spline single;
  fillSpline(single, {{4, 5, 6}});
  for (const float at : {-3.0f, 0.0f, 0.7f, 12.0f}) {
    expectVector(single.getPointAt(out, at).position, {4, 5, 6}, "one point everywhere");
  }

  // A step beyond n samples nothing: the start with the largest distance.
  Spline line;
  fillSpline(line, {{0, 0, 0}, {10, 0, 0}});
  ASSERT_TRUE(line.getClosestPoint(query, t, distance, 5.0f));
  EXPECT_FLOAT_EQ(t, 0.0f);
  // The starting value of the search, about 46341, is what is left when no sample was compared.
  EXPECT_FLOAT_EQ(distance, std::sqrt(2147483648.0f));
  // Steps that would never reach the end are refused.
  for (const float step : {0.0f, -0.1f, 1e-9f, std::nanf("")}) {
    EXPECT_FALSE(line.getClosestPoint(query, t, distance, step)) << step;
  }

  // A closed spline without length has nothing to wrap onto; far distances
  // wrap without walking every lap.
  Spline point;
  point.setLoop(true);
  // Both points coincide, so even the closing leg adds no length.
  fillSpline(point, {{1, 0, 1}, {1, 0, 1}});
  EXPECT_FLOAT_EQ(point.distanceToParam(5.0f), 0.0f);
  Spline loop;
  loop.setLoop(true);
  fillSpline(loop, {{0, 0, 0}, {10, 0, 0}});
  for (const float far : {1e30f, -1e30f}) {
    const float param = loop.distanceToParam(far);
    EXPECT_GE(param, 0.0f) << far;
    EXPECT_LE(param, 2.0f) << far;
  }
  // Parameters beyond the int range evaluate at the outermost lead point.
  expectVector(line.getPointAt(out, 1e20f).position, {30, 0, 0}, "far parameter");

  // Down to one point: the length stays and nobody hears of it.
  ChangeCounter counter;
  line.changed.connect(&counter, &ChangeCounter::onChanged);
  // With fewer than two points rebuild() changes neither the length nor notifies, so the old 10 is
  // still reported. The push_back below makes two points again, and the signal fires once.
  line.getControlPoints().resize(1);
  line.rebuild();
  EXPECT_FLOAT_EQ(line.getLength(), 10.0f);
  EXPECT_EQ(counter.count, 0);
  line.getControlPoints().push_back(SplineControlPoint());
  line.rebuild();
  EXPECT_EQ(counter.count, 1);
}

TEST(Spline, CopiesAndAssignmentsTakeThePointsButNotTheName) {
  Spline source;
  source.setLoop(true);
  fillBend(source, nullptr);
  // The lead points and the length come along too, with no rebuild() called on the copy.
  const Spline copy(source);
  EXPECT_EQ(copy.getControlPoints().size(), 3u);
  EXPECT_EQ(copy.getLeadIn().size(), 3u);
  EXPECT_TRUE(copy.isLoop());
  EXPECT_FLOAT_EQ(copy.getLength(), source.getLength());

  Spline target;
  // Named before the assignment, to show that taking over points and loop leaves the name alone.
  target.rename(L"Ziel");
  target.assign(source);
  EXPECT_EQ(target.getName(), L"Ziel");
  EXPECT_EQ(target.getControlPoints().size(), 3u);
  EXPECT_TRUE(target.isLoop());
}

}  // namespace
