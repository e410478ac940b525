/*
 * Checks an object's transform and its signals, transparency, drawing by distance, camera
 * following, copying and attach points. The transform setters answer whether something changed and
 * signal only then; SignalRecorder notes the state at each signal, which shows whether the world
 * matrix was already new. Camera-driven behaviour comes through update and updateCameraDistance,
 * which respond to different follow modes and are tested on separate objects.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

TEST_F(ObjektTest, PositionSignalsOnlyARealChangeWithTheWorldPosition) {
  auto object = objekt(LR"(<OBJEKT NAME="Box"/>)");
  // Connected after construction, so signals sent while the node was read are not recorded.
  SignalRecorder recorder(*object);

  EXPECT_FALSE(object->setPosition(D3DXVECTOR3(0, 0, 0), false));
  EXPECT_TRUE(recorder.signals.empty());

  EXPECT_TRUE(object->setPosition(D3DXVECTOR3(1, 2, 3), false));
  EXPECT_EQ(recorder.signals, (std::vector<std::wstring>{L"position", L"transform"}));
  expectNear(recorder.positions[0], D3DXVECTOR3(1, 2, 3));
  // D3DX matrices keep the translation in the fourth row, so _41 is x.
  EXPECT_EQ(object->getWorldMatrix()._41, 1.0f);

  // NaN never equals itself: it counts as a change every time.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(object->setPosition(D3DXVECTOR3(nan, 2, 3), false));
  EXPECT_TRUE(object->setPosition(D3DXVECTOR3(nan, 2, 3), false));
}

TEST_F(ObjektTest, ScaleSignalsBeforeTheWorldMatrixChangesAndRotationAfter) {
  auto object = objekt(LR"(<OBJEKT NAME="Box"/>)");
  SignalRecorder recorder(*object);

  EXPECT_TRUE(object->setScale(D3DXVECTOR3(2, 2, 2)));
  EXPECT_FALSE(object->setScale(D3DXVECTOR3(2, 2, 2)));
  EXPECT_TRUE(object->setRotationYawPitchRoll(D3DXVECTOR3(90, 0, 0), false));
  EXPECT_EQ(recorder.signals,
            (std::vector<std::wstring>{L"scale", L"transform", L"rotation", L"transform"}));
  EXPECT_EQ(recorder.worldScaleX[0], 1.0f) << "the scale signal sees the old matrix";
  // Index 1 is the transform signal that follows the scale signal, by which time the matrix is
  // new.
  EXPECT_EQ(recorder.worldScaleX[1], 2.0f);
  // After a quarter turn the scaled x axis lies along z, so its x component is 2 times cos 90, or
  // 0.
  EXPECT_NEAR(recorder.worldScaleX[2], 0.0f, 1e-6f) << "the rotation signal sees the new one";
}

TEST_F(ObjektTest, SetTransformSetsAllThreeAndAnswersWhetherAnyChanged) {
  auto object = objekt(LR"(<OBJEKT NAME="Box"/>)");
  object->setPosition(D3DXVECTOR3(4, 5, 6), false);
  D3DXMATRIX matrix;
  // A quarter turn in radians. The translation set below equals the object's position and the
  // scale is 1, so only the rotation can differ.
  D3DXMatrixRotationY(&matrix, 1.5707964f);
  matrix._41 = 4;
  matrix._42 = 5;
  matrix._43 = 6;
  SignalRecorder recorder(*object);

  EXPECT_TRUE(object->setTransform(matrix, false)) << "only the rotation changed";
  EXPECT_EQ(recorder.signals, (std::vector<std::wstring>{L"rotation", L"transform"}));
  EXPECT_FALSE(object->setTransform(matrix, false));

  // A matrix with no scale to take out changes nothing.
  D3DXMATRIX flat;
  D3DXMatrixScaling(&flat, 0, 1, 1);
  EXPECT_FALSE(object->setTransform(flat, false));
  // The zero x scale must not reach the object, not even in part.
  expectNear(object->getScale(), D3DXVECTOR3(1, 1, 1));
}

TEST_F(ObjektTest, RotationAnglesReadBackInDegrees) {
  struct Case {
    D3DXVECTOR3 yawPitchRoll;
    D3DXVECTOR3 expected;
  };
  // Yaw, pitch and roll come back wrapped into positive degrees: -90 + 360 is 270 and -45 + 360 is
  // 315.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},     {{90, 0, 0}, {90, 0, 0}},   {{0, 30, 0}, {0, 30, 0}},
      {{-90, 0, 0}, {270, 0, 0}}, {{0, 0, -45}, {0, 0, 315}},
  };
  auto object = objekt(LR"(<OBJEKT NAME="Box"/>)");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.yawPitchRoll.x << " " << c.yawPitchRoll.y << " " << c.yawPitchRoll.z);
    object->setRotationYawPitchRoll(c.yawPitchRoll, false);
    D3DXVECTOR3 angles;
    expectNear(object->getRotationYawPitchRoll(angles), c.expected, 1e-3f);
    // -0 compares equal to 0, so only the sign bit can tell them apart.
    EXPECT_FALSE(std::signbit(angles.x)) << "no -0 in the answers";
  }

  object->setRotationEuler(D3DXVECTOR3(40, 25, -15), false);
  D3DXVECTOR3 euler;
  // Unlike the yaw, pitch and roll above, a negative Euler angle keeps its sign: -15 does not
  // become 345.
  expectNear(object->getRotationEuler(euler), D3DXVECTOR3(40, 25, -15), 1e-3f);
}

TEST_F(ObjektTest, AlphaStaysWithinZeroAndOne) {
  // NaN has a row of its own because every ordered comparison with it is false, so a simple clamp
  // could let it through. It has to end as 0.
  const std::vector<std::pair<float, float>> cases = {
      {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.25f, 0.25f}};
  auto object = objekt(LR"(<OBJEKT NAME="Box"/>)");
  for (const auto& [alpha, expected] : cases) {
    object->setAlpha(alpha);
    EXPECT_EQ(object->getAlpha(), expected) << alpha;
  }
}

TEST_F(ObjektTest, TransparencyComesFromTheFlagAlphaOrFading) {
  // Any alpha below 1 counts, even 0.99. For FAR_DIST the leading switch decides: the same
  // distances are transparent with 1 and opaque with 0.
  const std::vector<std::pair<const wchar_t*, bool>> cases = {
      {LR"(<OBJEKT><BASE_DATA/></OBJEKT>)", false},
      {LR"(<OBJEKT><BASE_DATA TRANSPARENT="1"/></OBJEKT>)", true},
      {LR"(<OBJEKT><BASE_DATA ALPHA="0.99"/></OBJEKT>)", true},
      {LR"(<OBJEKT><BASE_DATA FAR_DIST="1 10 20"/></OBJEKT>)", true},
      {LR"(<OBJEKT><BASE_DATA FAR_DIST="0 10 20"/></OBJEKT>)", false},
  };
  for (const auto& [node, transparent] : cases) {
    EXPECT_EQ(objekt(node)->isTransparent(), transparent) << std::wstring(node).size();
  }
}

TEST_F(ObjektTest, FarDistanceDecidesDrawingFromTheCameraEyeOnly) {
  // The box reaches from x -1 to 1; the far end is 10.
  auto object = objekt(LR"(<OBJEKT NAME="Far"><BASE_DATA FAR_DIST="1 5 10"/></OBJEKT>)");
  // Called for its effect: the box has to be computed before distances are measured to it.
  object->getBoundingBox();
  struct Case {
    float eyeX;
    bool drawable;
  };
  // The distance runs to the nearest side of the box. An eye at 11 is 10 away from the side at 1
  // and still draws, since the limit itself counts; at 11.5 it is 10.5 away. An eye at 0.5 is
  // inside the box.
  for (const Case c :
       {Case{0.5f, true}, Case{11.0f, true}, Case{-11.0f, true}, Case{11.5f, false}}) {
    const auto eye = camera(D3DXVECTOR3(c.eyeX, 0, 0), D3DXVECTOR3(c.eyeX, 0, 1));
    object->updateCameraDistance(eye.get(), nullptr);
    EXPECT_EQ(object->isDrawable(), c.drawable) << c.eyeX;
  }

  // An eye override moves neither the stored eye nor the flag, but the
  // distance is still the camera's.
  const auto near = camera(D3DXVECTOR3(2, 0, 0), D3DXVECTOR3(2, 0, 1));
  const D3DXVECTOR3 override(50, 0, 0);
  // The loop ended with the eye at 11.5 and the flag off, and both stay although this camera is
  // near. The distance of 4 is the square of the camera's 2 units; the override would have given
  // 2500.
  object->updateCameraDistance(near.get(), &override);
  EXPECT_FALSE(object->isDrawable());
  expectNear(object->getEyePosition(), D3DXVECTOR3(11.5f, 0, 0));
  EXPECT_DOUBLE_EQ(object->getCameraDistance(), 4.0);

  // Visible instances keep a faded-out source drawable.
  object->addVisibleInstance(object.get());
  EXPECT_TRUE(object->isDrawable());
}

TEST_F(ObjektTest, FollowsTheCameraByItsMode) {
  const auto eye = camera(D3DXVECTOR3(3, 4, 5), D3DXVECTOR3(3, 4, 6));
  struct Case {
    const wchar_t* node;
    bool followsInUpdate;
    bool followsInDistance;
  };
  // Mode 0 stays put, mode 1 follows in update only, and mode 2 follows in both calls. A follower
  // stands at the camera plus its own position: (3, 4, 5) + (1, 0, 0) is (4, 4, 5).
  const Case cases[] = {
      {LR"(<OBJEKT><BASE_DATA MOVE_WITH_CAMERA="0"><POSITION X="1"/></BASE_DATA></OBJEKT>)", false,
       false},
      {LR"(<OBJEKT><BASE_DATA MOVE_WITH_CAMERA="1"><POSITION X="1"/></BASE_DATA></OBJEKT>)", true,
       false},
      {LR"(<OBJEKT><BASE_DATA MOVE_WITH_CAMERA="2"><POSITION X="1"/></BASE_DATA></OBJEKT>)", true,
       true},
  };
  for (const Case& c : cases) {
    auto inDistance = objekt(c.node);
    inDistance->updateCameraDistance(eye.get(), nullptr);
    expectNear(inDistance->getWorldPosition(),
               c.followsInDistance ? D3DXVECTOR3(4, 4, 5) : D3DXVECTOR3(1, 0, 0));

    // A fresh object, so that the call above cannot have moved it already.
    auto inUpdate = objekt(c.node);
    SignalRecorder recorder(*inUpdate);
    inUpdate->update(eye.get());
    expectNear(inUpdate->getWorldPosition(),
               c.followsInUpdate ? D3DXVECTOR3(4, 4, 5) : D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(recorder.signals.size(), c.followsInUpdate ? 2u : 0u);
    // The camera's part goes into the world position only; the position that was set stays as it
    // is.
    expectNear(inUpdate->getPosition(), D3DXVECTOR3(1, 0, 0));
  }

  // In updateCameraDistance only a real move is signalled.
  auto follower = objekt(LR"(<OBJEKT><BASE_DATA MOVE_WITH_CAMERA="2"/></OBJEKT>)");
  // This first call moves the object to the camera before the recorder is connected, so the second
  // finds it already in place.
  follower->updateCameraDistance(eye.get(), nullptr);
  SignalRecorder recorder(*follower);
  follower->updateCameraDistance(eye.get(), nullptr);
  EXPECT_TRUE(recorder.signals.empty());
}

// Every setting away from its default, the camera-made ones (offset,
// billboard turn) and the computed box included; the copy equals it in all.
TEST_F(ObjektTest, ACopyCarriesEverySetting) {
  const auto eye = camera(D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(0, 0, 0));
  auto source = objekt(
      LR"(<OBJEKT NAME="Haus">
      <BASE_DATA FAR_DIST="1 1 2 100 200" TRANSPARENT="1" ALPHA="0.5" MASK_COLOR="ff102030"
                 BILLBOARD="1" MOVE_WITH_CAMERA="1" PRIORITY="7" INSERT_IN_SCENEGRAPH="0">
        <RENDERPASSES DEFAULT="1"><SHADOW><CAST ENABLED="0"/></SHADOW></RENDERPASSES>
        <POSITION X="1.5" Y="-2" Z="3"/>
        <SCALE X="2" Y="2" Z="0.5"/>
        <ROTATION YAW="30" PITCH="10" ROLL="5"/>
        <LIGHT_PARAMS LIGHTS_ON="1" AUTO_SWITCH_LIGHTS="0" LIGHT_TYPE="11"/>
      </BASE_DATA>
      <TEXTURES USE_STANDARD_ENV="1"/>
      <AMBIENT_SOUNDS ANZ_SOUNDS_MIN="1" ANZ_SOUNDS_MAX="3">"|Wind|"</AMBIENT_SOUNDS>
    </OBJEKT>)");
  // The camera offset and the billboard turn exist only after an update, and the box only after it
  // was asked for, so both calls come before the copy.
  source->update(eye.get());
  source->getBoundingBox();
  source->setPlaced(L"Wald");
  // A guard for the comparison below: it proves that the settings differ from a plain object's and
  // that the comparison can fail.
  ASSERT_FALSE(source->getSettings() == objekt(LR"(<OBJEKT NAME="Haus"/>)")->getSettings());

  const auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(source->clone());
  EXPECT_TRUE(copy->getSettings() == source->getSettings());
  EXPECT_TRUE(copy->isPlaced());
  EXPECT_EQ(copy->getPlacedBy(), L"Wald");
}

TEST_F(ObjektTest, ABillboardTakesTheCameraTurnButNotItsPlace) {
  const auto eye = camera(D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(0, 0, 0));
  auto object = objekt(
      LR"(<OBJEKT><BASE_DATA BILLBOARD="1"><POSITION X="1" Y="2" Z="3"/></BASE_DATA></OBJEKT>)");
  object->update(eye.get());
  const D3DXMATRIX& world = object->getWorldMatrix();
  const D3DXMATRIX& turn = eye->getViewInverseMatrix();
  // Only the upper 3x3 part is compared. The fourth row of the inverse view matrix holds the
  // camera's place, which the object must not take over.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_NEAR(world.m[row][column], turn.m[row][column], 1e-6f) << row << column;
    }
  }
  expectNear(D3DXVECTOR3(world._41, world._42, world._43), D3DXVECTOR3(1, 2, 3));
}

TEST_F(ObjektTest, AttachPointsAreCountedAndFollowTheWorldMatrix) {
  auto object = objekt(LR"(<OBJEKT/>)");
  ASSERT_EQ(object->getAttachPointCount(), 1u);
  EXPECT_EQ(object->getAttachPoint(0)->getName(), L"DEFAULT");
  // An index past the last point answers null, so callers have to check it.
  EXPECT_EQ(object->getAttachPoint(1), nullptr);
  object->setPosition(D3DXVECTOR3(7, 0, 0), false);
  Zelvo::AttachPoint* point = object->getAttachPoint(0);
  // The point is refreshed explicitly after the move, before its world position is read.
  point->updateWorldMatrix();
  expectNear(point->getWorldPosition(), D3DXVECTOR3(7, 0, 0));
}

}  // namespace
}  // namespace objekt_test
