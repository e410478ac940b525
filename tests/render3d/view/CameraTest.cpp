/*
 * Checks the matrices, frustum tests, change signals, cloning and saved settings of the look-at
 * and directional cameras against values worked out by hand. Most tests build a camera, change it
 * through its setters and read back what follows: view and inverse view from eye, look-at point
 * and up vector, projection from angle, aspect and planes. The frustum tests rest on both
 * matrices. Expected numbers depend on the 4:3 test screen, whose aspect a camera takes over when
 * created and again after a device reset.
 */
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <render3d/view/DirectionalCamera.h>
#include <render3d/view/LookAtCamera.h>
#include <tests/render3d/view/CameraTestSupport.h>

namespace pipeline_test {
namespace {

// Cameras on the test device's 160 x 120 screen (aspect 4:3).
class CameraTest : public PipelineTest {
 protected:
  // The device lost and reset, as a window change does it.
  static void resetDevice() {
    // The tests run inside an open scene, so it is closed for the reset and opened again for
    // whatever follows. A failed ASSERT leaves this helper alone, without BeginScene, and the
    // calling test goes on.
    device()->EndScene();
    ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset());
    device()->BeginScene();
  }
};

D3DXVECTOR3 transformedByCamera(const D3DXVECTOR3& point, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  // TransformCoord takes the point with w = 1, so the matrix's translation counts as well as its
  // rotation.
  D3DXVec3TransformCoord(&out, &point, &m);
  return out;
}

TEST_F(CameraTest, NewLookAtCameraLooksFromBehindTheOriginWithNinetyDegrees) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  D3DXVECTOR3 eye, at, up;
  camera.getEyePosition(eye);
  camera.getLookAt(at);
  camera.getUpVector(up);
  expectNearVector(eye, {0, 0, -1});
  expectNearVector(at, {0, 0, 0});
  expectNearVector(up, {0, 1, 0});
  double zNear = 0, zFar = 0;
  camera.getZNearFar(zNear, zFar);
  EXPECT_DOUBLE_EQ(zNear, 0.1);
  EXPECT_DOUBLE_EQ(zFar, 100.0);
  // Direct means the angle is used as it stands and is not scaled by the aspect.
  EXPECT_TRUE(camera.getFovSetting().direct);
  EXPECT_DOUBLE_EQ(camera.getFieldOfView(), 90.0);
  // The eye in world space comes back out of the inverse view.
  D3DXVECTOR3 viewPosition;
  camera.getViewPosition(viewPosition);
  expectNearVector(viewPosition, {0, 0, -1});
}

// World points in camera space (x right, y up, z ahead), worked out by hand
// from the eye, the look-at point and the up vector.
TEST_F(CameraTest, ViewTakesWorldPointsIntoCameraSpace) {
  struct Case {
    D3DXVECTOR3 eye, at, up, point, expected;
  };
  const Case cases[] = {
      {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}},
      {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 2, 3}, {1, 2, 4}},
      // From +x toward the origin: +z is to the right.
      {{2, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 2}},
      // From above with z up on the screen.
      {{0, 5, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 2}, {1, 2, 5}},
  };
  for (const Case& c : cases) {
    Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
    camera.setUpVector(c.up);
    camera.setLookAt(c.at);
    // The view is read after all three setters. In the last case the new up vector is parallel to
    // the old view direction until the eye has moved, so a matrix from in between would be
    // useless.
    camera.setEyePosition(c.eye);
    SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << " " << c.eye.y << " " << c.eye.z);
    expectNearVector(transformedByCamera(c.point, camera.getViewMatrix()), c.expected);
    // The inverse and the rotation part agree with the view.
    expectNearVector(transformedByCamera(c.expected, camera.getViewInverseMatrix()), c.point);
    D3DXMATRIX rotation;
    camera.getViewRotation(rotation);
    // The rotation part carries no translation, so the eye is subtracted first. For the eye at (2,
    // 0, 0), the point (0, 0, 1) becomes (-2, 0, 1), which is 1 to the right and 2 ahead.
    expectNearVector(transformedByCamera(c.point - c.eye, rotation), c.expected);
  }
}

// yScale = cot(fov / 2), xScale = yScale / aspect, _33 = f / (f - n),
// _43 = -n f / (f - n).
TEST_F(CameraTest, ProjectionFollowsFieldOfViewAspectAndPlanes) {
  struct Case {
    const char* what;
    void (*set)(Zelvo::Camera&);
    // An angle given for an aspect scales in proportion to the current one: 90 * (4 / 3) / 1 = 120
    // and 45 * 2 / 1 = 90. The angle itself is scaled, not its tangent, which would give about 106
    // in the first case.
    double fovInEffect;
    float m11, m22, m33, m43;
  };
  const Case cases[] = {
      {"new", [](Zelvo::Camera&) {}, 90.0, 0.75f, 1.0f, 1.001001f, -0.1001001f},
      {"90 given for aspect 1 widens to 120 at 4:3", [](Zelvo::Camera& c) { c.setFOV(90.0, 1.0); },
       120.0, 0.4330127f, 0.5773503f, 1.001001f, -0.1001001f},
      {"60 for the current aspect", [](Zelvo::Camera& c) { c.setFOV(60.0); }, 60.0, 1.299038f,
       1.732051f, 1.001001f, -0.1001001f},
      {"aspect 2, 45 given for aspect 1",
       [](Zelvo::Camera& c) {
         c.setAspectRatio(2.0f);
         c.setFOV(45.0, 1.0);
       },
       90.0, 0.5f, 1.0f, 1.001001f, -0.1001001f},
      {"near 1, far 11", [](Zelvo::Camera& c) { c.setZNearFar(1.0, 11.0); }, 90.0, 0.75f, 1.0f,
       1.1f, -1.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
    c.set(camera);
    EXPECT_NEAR(camera.getFieldOfView(), c.fovInEffect, 1e-4);
    const D3DXMATRIX& p = camera.getProjectionMatrix();
    EXPECT_NEAR(p._11, c.m11, 1e-5f);
    EXPECT_NEAR(p._22, c.m22, 1e-5f);
    EXPECT_NEAR(p._33, c.m33, 1e-5f);
    EXPECT_NEAR(p._43, c.m43, 1e-5f);
    // This element copies the depth in camera space into w, which the perspective divide then
    // uses; it is 1 whatever the angle and planes are.
    EXPECT_FLOAT_EQ(p._34, 1.0f);
  }
}

TEST_F(CameraTest, AngleGivenWithoutAnAspectStaysAsGiven) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  // With an aspect of 0 there is nothing to relate the angle to, so it is stored as direct. The
  // later aspect of 2 then leaves it at 60, where an angle given for aspect 1 would become 120.
  camera.setAspectRatio(0.0f);
  camera.setFOV(60.0);
  EXPECT_TRUE(camera.getFovSetting().direct);
  camera.setAspectRatio(2.0f);
  EXPECT_DOUBLE_EQ(camera.getFieldOfView(), 60.0);
}

TEST_F(CameraTest, BoxesAreOutsideIntersectingOrInside) {
  struct Case {
    D3DXVECTOR3 minimum, maximum;
    // 0 is outside, 1 intersecting, 2 inside.
    int expected;
  };
  // The new camera: eye (0, 0, -1) looking along +z, near 0.1, far 100.
  const Case cases[] = {
      {{-0.5f, -0.5f, 4.5f}, {0.5f, 0.5f, 5.5f}, 2},  // ahead
      {{-1, -1, -5}, {1, 1, -3}, 0},                  // behind
      {{-0.5f, -0.5f, -1.5f}, {0.5f, 0.5f, 0}, 1},    // across the near plane
      {{-0.5f, -0.5f, 98}, {0.5f, 0.5f, 101}, 1},     // across the far plane
      {{-0.5f, -0.5f, 100}, {0.5f, 0.5f, 110}, 0},    // beyond it
      {{30, -0.5f, 4.5f}, {31, 0.5f, 5.5f}, 0},       // far to the right
      {{-200, -200, 50}, {200, 200, 60}, 1},          // wider than the view
  };
  // Near and far plane lie at z = -0.9 and z = 99. At distance d the view reaches d up and 4 / 3 *
  // d sideways, so the box at x = 30 is out: at z = 5.5 the view ends near 8.7. The widest box has
  // no corner in view, yet it intersects, since no single plane has it wholly on its outer side.
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  for (const Case& c : cases) {
    EXPECT_EQ(camera.isAABBInFrustum(c.minimum, c.maximum), c.expected)
        << "box from z " << c.minimum.z << " to " << c.maximum.z << ", x from " << c.minimum.x;
    EXPECT_EQ(camera.isBoundingBoxInFrustum(Zelvo::AABB(c.minimum, c.maximum)), c.expected);
  }
}

TEST_F(CameraTest, BoxTouchingAPlaneIsNotOutside) {
  // An orthographic view 20 wide from the origin along -z: its left plane is
  // x = 10 exactly (the camera's right is world -x).
  Zelvo::DirectionalCamera camera(L"Sun", render3d_test::loneContext());
  camera.setZNearFar(0.1, 100.0);
  D3DXPLANE left;
  camera.getFrustumPlane(left, 0);
  EXPECT_FLOAT_EQ(left.a, -1.0f);
  EXPECT_FLOAT_EQ(left.d, 10.0f);
  // The plane's normal points inward, so a point's signed distance is 10 - x. The box starting at
  // x = 10 gets exactly 0 and still counts as intersecting; at 10.01 it gets -0.01 and is outside.
  EXPECT_EQ(camera.isAABBInFrustum({10, -1, -20}, {12, 1, -10}), 1);
  EXPECT_EQ(camera.isAABBInFrustum({10.01f, -1, -20}, {12, 1, -10}), 0);
}

TEST_F(CameraTest, DirectionalFarPlaneIsTwiceTheDistanceUntilTheDistanceIsSet) {
  Zelvo::DirectionalCamera camera(L"Sun", render3d_test::loneContext());
  // _33 = 1 / (far - near) of an orthographic projection.
  const auto farPlane = [&] {
    const D3DXMATRIX& p = camera.getProjectionMatrix();
    // Solves _33 = 1 / (far - near) for the far plane, with the near plane at 0.1.
    return 0.1f + 1.0f / p._33;
  };
  camera.updateProjection();
  EXPECT_NEAR(farPlane(), 100.0f, 1e-3f);
  EXPECT_NEAR(camera.getProjectionMatrix()._11, 0.1f, 1e-6f);  // 2 / (2 * 0.1 * 100)
  camera.setDist(30.0);
  // setDist leaves the projection as it was; the new distance reaches the matrix with the next
  // updateProjection.
  EXPECT_NEAR(farPlane(), 100.0f, 1e-3f);
  camera.updateProjection();
  EXPECT_NEAR(farPlane(), 30.0f, 1e-3f);
}

TEST_F(CameraTest, DirectionalCameraLooksAgainstItsDirection) {
  Zelvo::DirectionalCamera camera(L"Sun", render3d_test::loneContext());
  camera.setEyePosition({0, 10, 0});
  camera.setDirection({0, 1, 0.0001f});
  D3DXVECTOR3 ahead;
  camera.getLookAt(ahead);
  // The look-at point is the eye minus the unit direction: (0, 10, 0) - (0, 1, 0.0001) gives (0,
  // 9, -0.0001), within the wider tolerance.
  expectNearVector(ahead, {0, 9, 0}, 1e-3f);
}

TEST_F(CameraTest, ChangeSignalsTellWhatChanged) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  // The counter is declared after the camera and so destroyed first; has_slots disconnects itself
  // then, and the camera's signals are not left pointing at it.
  struct Counter : sigslot::has_slots<> {
    void projection(Zelvo::Camera&) { ++projections; }
    void view(Zelvo::Camera&) { ++views; }
    void any(Zelvo::Camera&) { ++changes; }
    int projections = 0, views = 0, changes = 0;
  } counter;
  camera.projectionChanged.connect(&counter, &Counter::projection);
  camera.viewChanged.connect(&counter, &Counter::view);
  camera.cameraChanged.connect(&counter, &Counter::any);
  camera.setEyePosition({0, 0, -2});
  camera.setZNearFar(1.0, 50.0);
  camera.updateMatrices();  // nothing changed: no signal
  EXPECT_EQ(counter.projections, 1);
  EXPECT_EQ(counter.views, 1);
  // One change for the view and one for the projection: cameraChanged is raised alongside either
  // signal.
  EXPECT_EQ(counter.changes, 2);
  // A device reset takes the screen's aspect again.
  camera.setFOV(90.0, 1.0);
  resetDevice();
  // setFOV raised the second projection signal and the device reset the third.
  EXPECT_EQ(counter.projections, 3);
}

TEST_F(CameraTest, CloneCopiesEveryValueAndListensToTheDevice) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  camera.setEyePosition({1, 2, 3});
  camera.setZNearFar(0.5, 40.0);
  camera.setUserString(L"Spieler");
  std::unique_ptr<Zelvo::Camera> copy(camera.clone());
  EXPECT_EQ(copy->getName(), L"Cam");
  EXPECT_EQ(copy->getUserString(), L"Spieler");
  D3DXVECTOR3 eye;
  copy->getEyePosition(eye);
  expectNearVector(eye, {1, 2, 3});
  int resets = 0;
  struct Listener : sigslot::has_slots<> {
    explicit Listener(int& n) : count(n) {}
    void changed(Zelvo::Camera&) { ++count; }
    int& count;
  } listener(resets);
  // The listener is connected to the copy alone, so the one signal proves that the copy follows
  // device resets by itself and not by way of the original.
  copy->projectionChanged.connect(&listener, &Listener::changed);
  resetDevice();
  EXPECT_EQ(resets, 1);
}

TEST_F(CameraTest, SavesItsSettingsForTheFourToThreeScreen) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  camera.setFOV(90.0, 1.0);
  camera.setUserId(7);
  Zelvo::XMLNode node(L"CAMERA");
  camera.save(&node);
  struct Case {
    const wchar_t* key;
    const wchar_t* value;
  };
  // FOV is written as the angle in effect on this screen, 90 * 4 / 3 = 120, and not as the 90 that
  // was given.
  const Case cases[] = {{L"NAME", L"Cam"},  {L"FOV", L"120"},    {L"FOV_EXTREMA", L"90 90"},
                        {L"ZNEAR", L"0.1"}, {L"ZFAR", L"100"},   {L"USER_STRING", L""},
                        {L"USER_ID", L"7"}, {L"TYPE", L"LOOKAT"}};
  for (const Case& c : cases) {
    EXPECT_EQ(attributeText(node, c.key), c.value) << c.key;
  }
  const Zelvo::XMLNode* focal = node.getChild(L"FOCAL_PARAMS");
  // The child is dereferenced below, so a missing one has to end the test here; the other child
  // nodes are guarded in the same way.
  ASSERT_NE(focal, nullptr);
  EXPECT_EQ(attributeText(*focal, L"FOCAL_SAMPLES"), L"4");
  EXPECT_EQ(attributeText(*focal, L"FOCAL_WINKEL"), L"10");
  EXPECT_EQ(attributeText(*focal, L"CALC_TYPE"), L"FDCT_NULL");
  // No keyboard layout is active: the keys are not named.
  const Zelvo::XMLNode* keys = node.getChild(L"KEYS");
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(attributeText(*keys, L"DISABLE_KEYS"), L"0");
  EXPECT_EQ(keys->getAttribute(L"FORWARD"), nullptr);
  ASSERT_NE(node.getChild(L"SPEED_KEYS"), nullptr);
  EXPECT_EQ(attributeText(*node.getChild(L"SPEED_KEYS"), L"ROT_Z_P"), L"1");
  const Zelvo::XMLNode* eye = node.getChild(L"POSITION_EYE");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(attributeText(*eye, L"Z"), L"-1");
  EXPECT_NE(node.getChild(L"POSITION_LOOKAT"), nullptr);
  EXPECT_NE(node.getChild(L"UP"), nullptr);
}

TEST_F(CameraTest, DirectionalCameraSavesDistanceZoomAndDirection) {
  Zelvo::DirectionalCamera camera(L"Sun", render3d_test::loneContext());
  camera.setDist(30.0);
  camera.setZoom(0.25);
  Zelvo::XMLNode node(L"CAMERA");
  camera.save(&node);
  EXPECT_EQ(attributeText(node, L"TYPE"), L"DIRECT");
  EXPECT_EQ(attributeText(node, L"DIST"), L"30");
  EXPECT_EQ(attributeText(node, L"ZOOM"), L"0.25");
  // Its 90 degrees are given for aspect 1.
  EXPECT_EQ(attributeText(node, L"FOV"), L"120");
  ASSERT_NE(node.getChild(L"LOOKDIR"), nullptr);
  // The saved direction is +z while the camera looks along -z, because it looks against its
  // direction.
  EXPECT_EQ(attributeText(*node.getChild(L"LOOKDIR"), L"Z"), L"1");
}

}  // namespace
}  // namespace pipeline_test
