#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include <core/AABB.h>
#include <render3d/view/FrustumFitting.h>
#include <render3d/view/LookAtCamera.h>
#include <tests/render3d/view/CameraTestSupport.h>
#include <tests/render3d/view/RenderContextSupport.h>

namespace pipeline_test {
namespace {

bool isFiniteMatrix(const D3DXMATRIX& m) {
  for (UINT row = 0; row < 4; ++row) {
    for (UINT column = 0; column < 4; ++column) {
      if (!std::isfinite(m(row, column))) {
        return false;
      }
    }
  }
  return true;
}

// Where a point lands in the image of a view and projection: x and y after
// the division by w.
D3DXVECTOR2 fittingImagePoint(const D3DXMATRIX& view, const D3DXMATRIX& projection,
                              const D3DXVECTOR3& point) {
  D3DXMATRIX both;
  D3DXMatrixMultiply(&both, &view, &projection);
  D3DXVECTOR4 v;
  D3DXVec3Transform(&v, &point, &both);
  return {v.x / v.w, v.y / v.w};
}

// The window the points cover in the image: min x, max x, min y, max y.
struct ImageWindow {
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
};

ImageWindow fittingImageWindow(const D3DXMATRIX& view, const D3DXMATRIX& projection,
                               const D3DXVECTOR3 points[8]) {
  ImageWindow window;
  for (int i = 0; i < 8; ++i) {
    const D3DXVECTOR2 p = fittingImagePoint(view, projection, points[i]);
    window.minX = std::min(window.minX, p.x);
    window.maxX = std::max(window.maxX, p.x);
    window.minY = std::min(window.minY, p.y);
    window.maxY = std::max(window.maxY, p.y);
  }
  return window;
}

// The corners of a box from x0..x1, y0..y1 at depth z0 to the same window
// scaled to depth z1, as a slice of a light looking down +z sees it.
void fittingSlice(D3DXVECTOR3 out[8], float x0, float x1, float y0, float y1, float z0, float z1) {
  const float s = z1 / z0;
  const D3DXVECTOR3 corners[8] = {{x0, y0, z0},         {x0, y1, z0},         {x1, y1, z0},
                                  {x1, y0, z0},         {x0 * s, y0 * s, z1}, {x0 * s, y1 * s, z1},
                                  {x1 * s, y1 * s, z1}, {x1 * s, y0 * s, z1}};
  std::copy(std::begin(corners), std::end(corners), out);
}

// Eye at the origin looking down +z, y up, 90 degrees, twice as wide as
// high, from 1 to 3.
TEST(FrustumFitting, SliceCornersAreExactAndGrowAboutTheirCentre) {
  const D3DXVECTOR3 exact[8] = {{-2, -1, 1}, {-2, 1, 1}, {2, 1, 1}, {2, -1, 1},
                                {-6, -3, 3}, {-6, 3, 3}, {6, 3, 3}, {6, -3, 3}};
  const D3DXVECTOR3 centre(0, 0, 2);
  for (const float scale : {1.0f, 1.1f}) {
    SCOPED_TRACE(scale);
    D3DXVECTOR3 corners[8];
    Zelvo::calcFrustumCorners(corners, {0, 0, 0}, {0, 0, 5}, {0, 1, 0}, 1.0f, 3.0f, 90.0f, 2.0f,
                              scale);
    for (int i = 0; i < 8; ++i) {
      expectNearVector(corners[i], centre + (exact[i] - centre) * scale);
    }
  }
}

// Slices that enclose no volume still give eight finite corners: a near
// plane at the eye, a slice of no depth, an up vector along the view (no
// side direction: the slice collapses onto the view axis).
TEST(FrustumFitting, DegenerateSlicesKeepFiniteCorners) {
  struct Case {
    const char* what;
    D3DXVECTOR3 up;
    float zNear, zFar;
    std::vector<D3DXVECTOR3> expected;  // the first corners, where the case fixes them
  };
  const Case cases[] = {
      {"near plane at the eye",
       {0, 1, 0},
       0.0f,
       2.0f,
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"no depth",
       {0, 1, 0},
       2.0f,
       2.0f,
       {{-2, -2, 2},
        {-2, 2, 2},
        {2, 2, 2},
        {2, -2, 2},
        {-2, -2, 2},
        {-2, 2, 2},
        {2, 2, 2},
        {2, -2, 2}}},
      {"up along the view",
       {0, 0, 1},
       1.0f,
       3.0f,
       {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D3DXVECTOR3 corners[8];
    Zelvo::calcFrustumCorners(corners, {0, 0, 0}, {0, 0, 5}, c.up, c.zNear, c.zFar, 90.0f, 1.0f,
                              1.1f);
    for (const D3DXVECTOR3& corner : corners) {
      EXPECT_TRUE(std::isfinite(corner.x) && std::isfinite(corner.y) && std::isfinite(corner.z));
    }
    // Growing about the centre moves no corner off a collapsed slice.
    D3DXVECTOR3 exact[8];
    Zelvo::calcFrustumCorners(exact, {0, 0, 0}, {0, 0, 5}, c.up, c.zNear, c.zFar, 90.0f, 1.0f,
                              1.0f);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      expectNearVector(exact[i], c.expected[i]);
    }
  }
}

// A light at the origin looking down +z with a 90-degree view: a point
// (x, y, z) lands at (x / z, y / z) before the fitting. Whatever window the
// points take in that image, the fitted projection spreads it over the whole
// image; a window reaching past the light's view is cut to it, and a window
// of no width keeps that axis as it was.
TEST(FrustumFitting, TheFittedProjectionSpreadsThePointsOverTheImage) {
  struct Case {
    const char* what;
    float x0, x1, y0, y1;  // the points' window at depth 1, before the fitting
    ImageWindow fitted;
  };
  const Case cases[] = {
      {"centred", -0.5f, 0.5f, -0.25f, 0.25f, {-1, 1, -1, 1}},
      {"off to one side", 0.0f, 0.5f, -0.5f, 0.0f, {-1, 1, -1, 1}},
      // Cut to [-1, 1], then spread: the points beyond the view land beyond it.
      {"reaching past the view", -3.0f, 1.0f, -0.5f, 0.5f, {-3, 1, -1, 1}},
      {"one column", 0.25f, 0.25f, -0.5f, 0.5f, {0.25f, 0.25f, -1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D3DXVECTOR3 points[8];
    fittingSlice(points, c.x0 * 2, c.x1 * 2, c.y0 * 2, c.y1 * 2, 2.0f, 4.0f);
    D3DXMATRIX view;
    D3DXMATRIX projection;
    float far = 0.0f;
    Zelvo::fitLightProjection(view, projection, far, {0, 0, 0}, {0, 0, 1}, 90.0f, 1.0f, 100.0f,
                              points);
    ASSERT_TRUE(isFiniteMatrix(projection));
    const ImageWindow window = fittingImageWindow(view, projection, points);
    EXPECT_NEAR(window.minX, c.fitted.minX, 1e-4f);
    EXPECT_NEAR(window.maxX, c.fitted.maxX, 1e-4f);
    EXPECT_NEAR(window.minY, c.fitted.minY, 1e-4f);
    EXPECT_NEAR(window.maxY, c.fitted.maxY, 1e-4f);
    // The far distance reaches past the farthest point.
    EXPECT_GT(far, 4.0f);
  }
}

// A light that looks straight down, along the up vector the fitting builds
// its view with (the sun at noon), or one whose points all lie behind it,
// still gets a finite view and projection.
TEST(FrustumFitting, ALightAlongTheUpVectorOrFacingAwayStaysFinite) {
  struct Case {
    const char* what;
    D3DXVECTOR3 eye, at;
  };
  const Case cases[] = {
      {"straight down", {0, 50, 0}, {0, 0, 0}},
      {"straight up", {0, -50, 0}, {0, 0, 0}},
      {"facing away", {0, 0, 20}, {0, 0, 40}},
  };
  D3DXVECTOR3 points[8];
  Zelvo::calcFrustumCorners(points, {0, 2, -10}, {0, 0, 0}, {0, 1, 0}, 1.0f, 20.0f, 60.0f, 1.33f,
                            1.1f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    D3DXMATRIX view;
    D3DXMATRIX projection;
    float far = 0.0f;
    Zelvo::fitLightProjection(view, projection, far, c.eye, c.at, 60.0f, 1.0f, 200.0f, points);
    EXPECT_TRUE(isFiniteMatrix(view));
    EXPECT_TRUE(isFiniteMatrix(projection));
    EXPECT_TRUE(std::isfinite(far));
  }
}

using FrustumFittingCameraTest = PipelineTest;

// The camera at the origin looking down +z, near 1: the far distance is the
// near distance plus the depth of the box's deepest corner in front of it.
TEST_F(FrustumFittingCameraTest, FarDistanceReachesTheBoxEvenWhenTheBoxIsAPoint) {
  struct Case {
    const char* what;
    Zelvo::AABB box;
    float far;
  };
  const Case cases[] = {
      {"a box ahead", {{-1, -1, 4}, {1, 1, 6}}, 7.0f},
      {"a point ahead", {{0, 0, 5}, {0, 0, 5}}, 6.0f},
      {"a point at the eye", {{0, 0, 0}, {0, 0, 0}}, 1.0f},
      {"a box around the eye", {{-1, -1, -2}, {1, 1, 3}}, 4.0f},
      {"a box behind", {{-1, -1, -6}, {1, 1, -4}}, 1.0f},
      {"a point behind", {{0, 0, -5}, {0, 0, -5}}, 1.0f},
  };
  Zelvo::LookAtCamera camera(L"Scene", render3d_test::loneContext());
  camera.setLookAt({0, 0, 10});
  camera.setEyePosition({0, 0, 0});
  camera.setZNearFar(1.0, 100.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(Zelvo::calcFarDistanceForBox(camera, c.box), c.far, 1e-4f);
  }
}

// A light camera fitted to a scene camera keeps its own near and far; its
// matrices take in the scene camera's whole frustum, which fills its image.
TEST_F(FrustumFittingCameraTest, AFittedLightCameraSeesTheSceneFrustumAndKeepsItsRange) {
  Zelvo::LookAtCamera scene(L"Scene", render3d_test::loneContext());
  scene.setLookAt({0, 0, 10});
  scene.setEyePosition({0, 2, -10});
  scene.setZNearFar(1.0, 30.0);
  Zelvo::LookAtCamera light(L"Sun", render3d_test::loneContext());
  light.setLookAt({0, 0, 0});
  light.setEyePosition({40, 60, -30});
  light.setZNearFar(2.0, 500.0);
  light.fitToCameraFrustum(scene);

  double zNear = 0.0;
  double zFar = 0.0;
  light.getZNearFar(zNear, zFar);
  EXPECT_EQ(zNear, 2.0);
  EXPECT_EQ(zFar, 500.0);
  D3DXVECTOR3 eye;
  D3DXVECTOR3 at;
  D3DXVECTOR3 up;
  scene.getEyePosition(eye);
  scene.getLookAt(at);
  scene.getUpVector(up);
  D3DXVECTOR3 corners[8];
  Zelvo::calcFrustumCorners(corners, eye, at, up, 1.0f, 30.0f,
                            static_cast<float>(scene.getFieldOfView()), scene.getAspectRatio(),
                            1.0f);
  const ImageWindow window =
      fittingImageWindow(light.getViewMatrix(), light.getProjectionMatrix(), corners);
  for (const float edge : {window.minX, window.minY}) {
    EXPECT_GE(edge, -1.0f);
    EXPECT_LT(edge, -0.5f);
  }
  for (const float edge : {window.maxX, window.maxY}) {
    EXPECT_LE(edge, 1.0f);
    EXPECT_GT(edge, 0.5f);
  }
}

}  // namespace
}  // namespace pipeline_test
