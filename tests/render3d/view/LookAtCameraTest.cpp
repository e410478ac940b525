/*
 * Flies a look-at camera with simulated key presses and checks where its eye and look-at point end
 * up. The flying tests place the camera, mark scan codes as held in the program's shared keyboard
 * state, call update with a time step in seconds and read both points back. The last test presses
 * no keys and follows the focal distance as it moves towards its target.
 */
#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include <input/DirectInputInterface.h>
#include <render3d/view/LookAtCamera.h>
#include <tests/render3d/view/CameraTestSupport.h>

namespace pipeline_test {
namespace {

constexpr unsigned char kW = 0x11, kS = 0x1F, kA = 0x1E, kD = 0x20, kE = 0x12, kQ = 0x10;
constexpr unsigned char kLeftShift = 42, kLeftControl = 29;

// The fly keys, pressed on the program's keyboard state.
class LookAtCameraTest : public PipelineTest {
 protected:
  void TearDown() override {
    // The key state outlives the test, so a key left held here would still be down for the next
    // camera that reads it.
    keyboard().keys.fill(0);
    PipelineTest::TearDown();
  }

  static Zelvo::KeyState& keyboard() { return Zelvo::DirectInputInterface::getKeyState(); }
  static void hold(std::initializer_list<unsigned char> keys) {
    keyboard().keys.fill(0);
    for (unsigned char key : keys) {
      keyboard().keys[key] = 0x80;
    }
  }
};

// Speeds are 10 units a second; every case flies for half a second.
TEST_F(LookAtCameraTest, FlyKeysMoveEyeAndLookAtPoint) {
  struct Case {
    const char* what;
    std::initializer_list<unsigned char> keys;
    D3DXVECTOR3 eye, at;  // before
    D3DXVECTOR3 eyeAfter, atAfter;
  };
  // From height 10 the view runs along (0, -1, 1) / sqrt(2), so 5 units forward give about 3.54 in
  // z. The drop in y is discarded and the level part is not stretched back to 5.
  const float slope = 5.0f / std::sqrt(2.0f);  // half of 10 along a 45-degree heading
  // Without a modifier only the eye moves. Shift moves the look-at point instead, and Control
  // moves both, so W takes the look-at z from 10 to 15 in either case.
  const Case cases[] = {
      {"nothing held", {}, {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {0, 0, 10}},
      {"forward", {kW}, {0, 0, 0}, {0, 0, 10}, {0, 0, 5}, {0, 0, 10}},
      {"right", {kD}, {0, 0, 0}, {0, 0, 10}, {5, 0, 0}, {0, 0, 10}},
      {"back and left", {kS, kA}, {0, 0, 0}, {0, 0, 10}, {-5, 0, -5}, {0, 0, 10}},
      {"up", {kE}, {0, 0, 0}, {0, 0, 10}, {0, 5, 0}, {0, 0, 10}},
      {"down", {kQ}, {0, 0, 0}, {0, 0, 10}, {0, -5, 0}, {0, 0, 10}},
      {"forward along the heading", {kW}, {0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {10, 0, 0}},
      {"forward looking down stays level",
       {kW},
       {0, 10, 0},
       {0, 0, 10},
       {0, 10, slope},
       {0, 0, 10}},
      {"Shift turns", {kW, kLeftShift}, {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {0, 0, 15}},
      {"Control slides", {kW, kLeftControl}, {0, 0, 0}, {0, 0, 10}, {0, 0, 5}, {0, 0, 15}},
      {"a modifier alone does nothing", {kLeftShift}, {0, 0, 0}, {0, 0, 10}, {0, 0, 0}, {0, 0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Zelvo::LookAtCamera camera(L"Fly", render3d_test::loneContext());
    camera.setLookAt(c.at);
    camera.setEyePosition(c.eye);
    hold(c.keys);
    camera.update(0.5);
    D3DXVECTOR3 eye, at;
    camera.getEyePosition(eye);
    camera.getLookAt(at);
    expectNearVector(eye, c.eyeAfter);
    expectNearVector(at, c.atAfter);
    // The matrices follow at once.
    D3DXVECTOR3 viewPosition;
    camera.getViewPosition(viewPosition);
    expectNearVector(viewPosition, c.eyeAfter);
  }
}

TEST_F(LookAtCameraTest, FlyKeysUseTheirOwnSpeeds) {
  Zelvo::LookAtCamera camera(L"Fly", render3d_test::loneContext());
  camera.setLookAt({0, 0, 10});
  camera.setEyePosition({0, 0, 0});
  // 2 units a second for 0.25 s gives the expected 0.5; the usual speed of 10 would give 2.5.
  camera.getKeys().speeds[Zelvo::CameraKeys::FORWARD] = 2.0f;
  camera.getKeys().scanCodes[Zelvo::CameraKeys::FORWARD] = 0xC8;  // the up arrow
  hold({0xC8});
  camera.update(0.25);
  D3DXVECTOR3 eye;
  camera.getEyePosition(eye);
  expectNearVector(eye, {0, 0, 0.5f});
}

TEST_F(LookAtCameraTest, DisabledKeysAndModifiersMoveNothing) {
  Zelvo::LookAtCamera camera(L"Fly", render3d_test::loneContext());
  camera.setLookAt({0, 0, 10});
  camera.setEyePosition({0, 0, 0});
  camera.getKeys().disabled = true;
  hold({kW, kD, kE, kLeftShift, kLeftControl});
  camera.update(1.0);
  D3DXVECTOR3 eye, at;
  camera.getEyePosition(eye);
  camera.getLookAt(at);
  expectNearVector(eye, {0, 0, 0});
  expectNearVector(at, {0, 0, 10});
}

TEST_F(LookAtCameraTest, FocalRuleOtherAimsAtTheLookAtPoint) {
  Zelvo::LookAtCamera camera(L"Focus", render3d_test::loneContext());
  camera.setLookAt({0, 4, 0});
  camera.setEyePosition({0, 0, -3});
  camera.getFocus().calcType = Zelvo::CameraFocus::OTHER;
  EXPECT_FLOAT_EQ(camera.getFocalDistance(), 0.0f);  // still where it started
  EXPECT_FLOAT_EQ(camera.getFocus().target, 5.0f);
  camera.update(0.125);  // speed 4: half the way
  EXPECT_FLOAT_EQ(camera.getFocalDistance(), 2.5f);
}

}  // namespace
}  // namespace pipeline_test
