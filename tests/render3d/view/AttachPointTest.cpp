/*
 * Tests how an attach point turns its local position, scale and rotation into a world matrix, and
 * how cameras follow such a point. The local values come from an XML node, the parent matrix is
 * handed in separately, and the world matrix only changes when updateWorldMatrix is called. A
 * camera holds an object, one of its points, or both; it takes the new place on its next update
 * and lets go when either is destroyed. The camera tests share one object with three points, built
 * in SetUp.
 */
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <render3d/view/AttachPoint.h>
#include <render3d/view/DirectionalCamera.h>
#include <render3d/view/LookAtCamera.h>
#include <tests/render3d/view/CameraTestSupport.h>

namespace pipeline_test {
namespace {

class AttachPointTest : public PipelineTest {
 protected:
  // The node lives only inside this function, so the attach point has to take what it needs while
  // it is being constructed.
  static std::unique_ptr<Zelvo::AttachPoint> attachPointFrom(const std::wstring& text) {
    const Zelvo::XMLNode node = parse(text);
    return std::make_unique<Zelvo::AttachPoint>(node);
  }
};

TEST_F(AttachPointTest, ReadsItsLocalTransformFromTheNode) {
  struct Case {
    const wchar_t* node;
    D3DXVECTOR3 position, scale;
    D3DXQUATERNION rotation;
  };
  // A turn by 90 degrees has the sine and cosine of half the angle, 45 degrees, in its quaternion.
  const float half = 0.7071068f;
  // Axes left out default to 0 for the position and to 1 for the scale. A quaternion is normalised
  // on reading, so W="2" becomes (0, 0, 0, 1); length 0 would mean dividing by 0 and is refused.
  const Case cases[] = {
      {LR"(<AP NAME="A"><POSITION X="1"/></AP>)", {1, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}},
      {LR"(<AP NAME="A"><SCALE Y="2"/></AP>)", {0, 0, 0}, {1, 2, 1}, {0, 0, 0, 1}},
      {LR"(<AP NAME="A"><ROTATION YAW="90"/></AP>)", {0, 0, 0}, {1, 1, 1}, {0, half, 0, half}},
      // The quaternion wins over the angles.
      {LR"(<AP NAME="A"><ROTATION YAW="90"/><ROTATION_QUAT W="1"/></AP>)",
       {0, 0, 0},
       {1, 1, 1},
       {0, 0, 0, 1}},
      {LR"(<AP NAME="A"><ROTATION_QUAT W="2"/></AP>)", {0, 0, 0}, {1, 1, 1}, {0, 0, 0, 1}},
      // No rotation at all is no quaternion to normalise: the old one stays.
      {LR"(<AP NAME="A"><ROTATION YAW="90"/><ROTATION_QUAT W="0"/></AP>)",
       {0, 0, 0},
       {1, 1, 1},
       {0, half, 0, half}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.node, c.node + std::wcslen(c.node)));
    const auto point = attachPointFrom(c.node);
    EXPECT_EQ(point->getName(), L"A");
    expectNearVector(point->getPosition(), c.position, 1e-6f);
    expectNearVector(point->getScale(), c.scale, 1e-6f);
    const D3DXQUATERNION& q = point->getRotation();
    EXPECT_NEAR(q.x, c.rotation.x, 1e-6f);
    EXPECT_NEAR(q.y, c.rotation.y, 1e-6f);
    EXPECT_NEAR(q.z, c.rotation.z, 1e-6f);
    EXPECT_NEAR(q.w, c.rotation.w, 1e-6f);
  }
  EXPECT_NE(log().find("AttachPoint A: ROTATION_QUAT of length 0 is no rotation"),
            std::string::npos);
}

TEST_F(AttachPointTest, WorldPositionFollowsTheParentOnlyOnceItIsGiven) {
  const auto point = attachPointFrom(LR"(<AP NAME="A"><POSITION Y="2"/></AP>)");
  point->updateWorldMatrix();
  // Without a parent matrix the world position stays at the origin, although the local offset is 2
  // upwards.
  expectNearVector(point->getWorldPosition(), {0, 0, 0});
  D3DXMATRIX parent;
  D3DXMatrixTranslation(&parent, 5, 0, 0);
  point->setParentMatrix(parent);
  expectNearVector(point->getWorldPosition(), {0, 0, 0});  // not asked for yet
  point->updateWorldMatrix();
  expectNearVector(point->getWorldPosition(), {5, 2, 0});
  D3DXVECTOR3 origin;
  const D3DXVECTOR3 worldPoint(5, 2, 0);
  // The inverse has to keep step with the world matrix: it takes the point's own world position
  // back to the local origin.
  D3DXVec3TransformCoord(&origin, &worldPoint, &point->getWorldInverseMatrix());
  expectNearVector(origin, {0, 0, 0});
}

TEST_F(AttachPointTest, TurnedParentTurnsTheLocalOffset) {
  const auto point = attachPointFrom(LR"(<AP NAME="A"><POSITION X="1"/></AP>)");
  D3DXMATRIX parent;
  D3DXMatrixRotationY(&parent, 1.5707964f);  // +x turns to -z
  // The local transform applies first and the parent's after it. The other way round, the turn
  // would leave the offset alone and the point would stay at (1, 0, 0).
  point->setParentMatrix(parent);
  point->updateWorldMatrix();
  expectNearVector(point->getWorldPosition(), {0, 0, -1});
}

TEST_F(AttachPointTest, SavesTheRotationAsAQuaternion) {
  const auto point =
      attachPointFrom(LR"(<AP NAME="Kopf"><POSITION X="1.5"/><ROTATION YAW="90"/></AP>)");
  Zelvo::XMLNode node(L"AP");
  point->save(&node);
  EXPECT_EQ(attributeText(node, L"NAME"), L"Kopf");
  ASSERT_NE(node.getChild(L"POSITION"), nullptr);
  EXPECT_EQ(attributeText(*node.getChild(L"POSITION"), L"X"), L"1.5");
  ASSERT_NE(node.getChild(L"SCALE"), nullptr);
  // The source node had no scale; the default is written out all the same.
  EXPECT_EQ(attributeText(*node.getChild(L"SCALE"), L"Z"), L"1");
  EXPECT_EQ(node.getChild(L"ROTATION"), nullptr);
  const Zelvo::XMLNode* quaternion = node.getChild(L"ROTATION_QUAT");
  ASSERT_NE(quaternion, nullptr);
  EXPECT_EQ(attributeText(*quaternion, L"X"), L"0");
  // Numbers are saved with six significant digits, which is why the values read back below are
  // compared with a tolerance.
  EXPECT_EQ(attributeText(*quaternion, L"Y"), L"0.707107");
  EXPECT_EQ(attributeText(*quaternion, L"W"), L"0.707107");
  // What was saved reads back to the same transform.
  const Zelvo::AttachPoint again(node);
  EXPECT_NEAR(again.getRotation().y, point->getRotation().y, 1e-6f);
  expectNearVector(again.getPosition(), {1.5f, 0, 0}, 1e-6f);
}

// Gives each test an object with the points front, roof and back, in that order, and holds one
// reference to it.
class CameraAttachTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    object = new AttachObjekt(L"Van", calls);
    object->add(L"Front", {0, 1, 2});
    object->add(L"Roof", {0, 2, 0});
    object->add(L"Back", {0, 1, -2});
  }
  void TearDown() override {
    // Null when a test has already released the object itself; releasing it again would be one
    // time too many.
    if (object) {
      object->release();
    }
    PipelineTest::TearDown();
  }

  CallLog calls;
  AttachObjekt* object = nullptr;
};

TEST_F(CameraAttachTest, StepsThroughTheObjectsAttachPointsRoundTheEnds) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  camera.setAttachObject(object);
  // Setting the object alone already picks its first point.
  EXPECT_EQ(camera.getAttachPoint(), object->points[0]);
  struct Step {
    bool forward;
    const wchar_t* expected;
  };
  // Each step starts where the one before it ended. Forward from the back wraps to the front, and
  // backward from the front wraps to the back.
  const Step steps[] = {{true, L"Roof"},  {true, L"Back"},  {true, L"Front"},
                        {false, L"Back"}, {false, L"Roof"}, {false, L"Front"}};
  for (const Step& step : steps) {
    Zelvo::AttachPoint* point =
        step.forward ? camera.nextAttachPoint() : camera.previousAttachPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->getName(), step.expected);
    EXPECT_EQ(camera.getAttachPoint(), point);
  }
}

TEST_F(CameraAttachTest, ObjectWithoutAttachPointsLeavesTheCameraFree) {
  CallLog otherCalls;
  AttachObjekt bare(L"Bare", otherCalls);
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  // The camera starts out with a point of another object, so the null below shows that the new
  // object clears it and doesn't just leave it unset.
  camera.setAttachPoint(object->points[1]);
  camera.setAttachObject(&bare);
  EXPECT_EQ(camera.getAttachPoint(), nullptr);
  EXPECT_EQ(camera.nextAttachPoint(), nullptr);
  EXPECT_EQ(camera.previousAttachPoint(), nullptr);
  camera.setAttachObject(nullptr);
  EXPECT_EQ(camera.nextAttachPoint(), nullptr);
}

TEST_F(CameraAttachTest, ViewFollowsTheAttachPointAsTheObjectMoves) {
  Zelvo::DirectionalCamera camera(L"Follow", render3d_test::loneContext());
  camera.setAttachPoint(object->points[1]);  // the roof, 2 above the object
  struct Case {
    D3DXVECTOR3 objectAt, eyeExpected;
  };
  // The roof's offset (0, 2, 0) is added to each place: (-1, -3, 0) gives (-1, -1, 0).
  const Case cases[] = {{{5, 0, 0}, {5, 2, 0}}, {{5, 0, 7}, {5, 2, 7}}, {{-1, -3, 0}, {-1, -1, 0}}};
  for (const Case& c : cases) {
    object->moveTo(c.objectAt);
    // The move alone doesn't reach the camera; it reads the point's new place here. Both the view
    // position and the stored eye position must follow.
    camera.updateMatrices();
    D3DXVECTOR3 eye;
    camera.getViewPosition(eye);
    expectNearVector(eye, c.eyeExpected);
    D3DXVECTOR3 saved;
    camera.getEyePosition(saved);
    expectNearVector(saved, c.eyeExpected);
  }
}

TEST_F(CameraAttachTest, LookAtCameraKeepsLookingAtTheAttachPoint) {
  Zelvo::LookAtCamera camera(L"Watch", render3d_test::loneContext());
  camera.setEyePosition({0, 10, -10});
  camera.setAttachObject(object);  // the front, (0, 1, 2) from the object
  object->moveTo({4, 0, 0});
  // No time passes, so the following can't depend on the length of the step.
  camera.update(0.0);
  D3DXVECTOR3 at;
  camera.getLookAt(at);
  expectNearVector(at, {4, 1, 2});
  // The object's point lies straight ahead of the eye.
  D3DXVECTOR3 inCamera;
  const D3DXVECTOR3 target(4, 1, 2);
  // In camera space a point straight ahead has x and y of 0 and, in this left-handed system, a
  // positive z.
  D3DXVec3TransformCoord(&inCamera, &target, &camera.getViewMatrix());
  EXPECT_NEAR(inCamera.x, 0.0f, 1e-4f);
  EXPECT_NEAR(inCamera.y, 0.0f, 1e-4f);
  EXPECT_GT(inCamera.z, 0.0f);
  // It moves on with the object.
  object->moveTo({-4, 0, 0});
  camera.update(0.0);
  camera.getLookAt(at);
  expectNearVector(at, {-4, 1, 2});
}

TEST_F(CameraAttachTest, DestroyedAttachPointOrObjectLetsTheCameraGo) {
  Zelvo::LookAtCamera camera(L"Cam", render3d_test::loneContext());
  camera.setAttachObject(object);
  // Losing the point clears only the point. The object stays attached, so stepping can find one of
  // the two that remain.
  object->remove(object->points[0]);
  EXPECT_EQ(camera.getAttachPoint(), nullptr);
  EXPECT_EQ(camera.getAttachObject(), object);
  camera.nextAttachPoint();
  ASSERT_NE(camera.getAttachPoint(), nullptr);
  // The copy follows the same point on its own account, so it must be told of the object's end as
  // well as the original.
  std::unique_ptr<Zelvo::Camera> copy(camera.clone());
  EXPECT_EQ(copy->getAttachPoint(), camera.getAttachPoint());
  object->release();
  // Keeps TearDown from releasing the object a second time.
  object = nullptr;
  for (const Zelvo::Camera* c : {static_cast<Zelvo::Camera*>(&camera), copy.get()}) {
    EXPECT_EQ(c->getAttachObject(), nullptr);
    EXPECT_EQ(c->getAttachPoint(), nullptr);
  }
  camera.update(0.5);  // nothing left to follow
}

}  // namespace
}  // namespace pipeline_test
