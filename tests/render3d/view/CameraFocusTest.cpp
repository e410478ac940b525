/*
 * Checks how a camera chooses the distance it focuses on and how quickly it gets there. The first
 * three tests drive CameraFocus alone, with a lambda in place of the scene: searchDepth hands it
 * screen points, and its answers become the hit count and the target that moveTowardTarget
 * approaches over time. The last two go through LookAtCamera, where the far plane rule supplies
 * the target and update moves the distance.
 */
#include <vector>

#include <gtest/gtest.h>

#include <render3d/view/CameraFocus.h>
#include <render3d/view/LookAtCamera.h>
#include <tests/render3d/view/CameraTestSupport.h>

namespace pipeline_test {
namespace {

struct Probe {
  D3DXVECTOR2 screen;
  int mode;
};

// One ring of 4 samples per ring plus the centre ring: 8 samples at radii
// 0.5 and 1.0 times angle / field of view (10 / 90), at 0, 90, 180 and 270
// degrees; the first ring renders for every sample, later rings once.
TEST(CameraFocus, DepthSearchSamplesTwoRingsAroundTheCentre) {
  Zelvo::CameraFocus focus;
  focus.rings = 1;
  focus.samples = 4;
  std::vector<Probe> probes;
  focus.searchDepth(
      [&](D3DXVECTOR3&, const D3DXVECTOR2& screen, int mode) {
        probes.push_back({screen, mode});
        return false;
      },
      90.0, {0, 0, 0}, 100.0);
  const float inner = 10.0f / 90.0f * 0.5f;
  const float outer = 10.0f / 90.0f;
  const Probe expected[] = {
      {{0.5f + inner, 0.5f}, 0},  {{0.5f, 0.5f + inner}, 0},  {{0.5f - inner, 0.5f}, 0},
      {{0.5f, 0.5f - inner}, 0},  {{0.5f + outer, 0.5f}, 0},  {{0.5f, 0.5f + outer}, -1},
      {{0.5f - outer, 0.5f}, -1}, {{0.5f, 0.5f - outer}, -1},
  };
  ASSERT_EQ(probes.size(), std::size(expected));
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_NEAR(probes[i].screen.x, expected[i].screen.x, 1e-6f) << i;
    EXPECT_NEAR(probes[i].screen.y, expected[i].screen.y, 1e-6f) << i;
    EXPECT_EQ(probes[i].mode, expected[i].mode) << i;
  }
  // Nothing hit: the far plane.
  EXPECT_EQ(focus.hits, 0u);
  EXPECT_FLOAT_EQ(focus.target, 100.0f);
}

TEST(CameraFocus, TargetIsTheMeanDistanceOfTheHits) {
  Zelvo::CameraFocus focus;
  int call = 0;
  focus.searchDepth(
      [&](D3DXVECTOR3& out, const D3DXVECTOR2&, int) {
        // Every other sample hits, at 3 and 5 in turn from the eye at (1, 1, 1).
        ++call;
        // Hits are calls 1, 3, 5 and 7, at distances 3, 5, 3 and 5, so the mean is 16 / 4 = 4. The
        // calls that miss write a position too, which must not enter the mean.
        out = D3DXVECTOR3(1, 1, call % 4 == 1 ? 4.0f : 6.0f);
        return call % 2 == 1;
      },
      90.0, {1, 1, 1}, 100.0);
  EXPECT_EQ(focus.hits, 4u);
  EXPECT_FLOAT_EQ(focus.target, 4.0f);
}

TEST(CameraFocus, DistanceMovesTowardTheTargetAtItsSpeed) {
  struct Case {
    std::int32_t type;
    double seconds;
    float expected;
  };
  // From 0 toward 100 at speed 4.
  const Case cases[] = {{Zelvo::CameraFocus::NONE, 0.1, 0.0f},
                        {Zelvo::CameraFocus::FAR_PLANE, 0.125, 50.0f},
                        {Zelvo::CameraFocus::FAR_PLANE, 0.25, 100.0f},
                        {Zelvo::CameraFocus::FAR_PLANE, 3.0, 100.0f}};  // never beyond
  for (const Case& c : cases) {
    Zelvo::CameraFocus focus;
    focus.calcType = c.type;
    focus.target = 100.0f;
    // From 0 the step is 100 * 4 * seconds: 0.125 gives 50, 0.25 just reaches 100, and 3.0 would
    // give 1200 but stops at the target. A new focus per case keeps the start at 0.
    focus.moveTowardTarget(c.seconds);
    EXPECT_FLOAT_EQ(focus.distance, c.expected) << c.seconds;
  }
}

using CameraFocalTest = PipelineTest;

TEST_F(CameraFocalTest, CameraWithoutARuleHasNoFocalDistance) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  // Asking for the distance is not enough: while calcType names no rule, the flag has no effect.
  camera.getFocus().calcDist = true;
  EXPECT_FALSE(camera.isCalcFocalDist());
  camera.getFocus().target = 7.0f;
  EXPECT_FLOAT_EQ(camera.getFocalDistance(), 0.0f);
  EXPECT_FLOAT_EQ(camera.getFocus().target, 7.0f);  // untouched
}

TEST_F(CameraFocalTest, FarPlaneRuleAimsAtTheFarPlane) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  camera.setZNearFar(1.0, 11.0);
  camera.getFocus().calcType = Zelvo::CameraFocus::FAR_PLANE;
  camera.getFocus().calcLength = true;
  EXPECT_TRUE(camera.isCalcFocalLength());
  EXPECT_FLOAT_EQ(camera.getFocalDistance(), 0.0f);
  EXPECT_FLOAT_EQ(camera.getFocus().target, 11.0f);
  // The target is already 11, but the distance stays 0 until time passes: 11 * 4 * 0.125 = 5.5.
  camera.update(0.125);
  EXPECT_FLOAT_EQ(camera.getFocalDistance(), 5.5f);
  // 11 * (0 + 5.5 / 10 * (1 - 0))
  EXPECT_FLOAT_EQ(camera.getFocalLength(), 6.05f);
}

}  // namespace
}  // namespace pipeline_test
