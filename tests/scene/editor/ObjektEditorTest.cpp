/*
 * Drives the editor with keys, mouse buttons and cursor moves, and checks its state and the edited
 * object's transform. Most tests choose an object, switch the mouse mode on and pick an operation
 * before they touch the mouse. A drag has a fixed order: pointAt sets the cursor, buttonDown grabs
 * there, pointAt sets the new place, and move emits the signal that makes the editor act on it.
 * Two tests near the end check the corners and the picture of an object's box.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <tests/scene/editor/EditorTestSupport.h>
#include <tests/support/GoldenImage.h>

namespace objekt_test {
namespace {

using namespace editor_keys;
using Zelvo::MB_0;
using Zelvo::MB_1;
using Zelvo::MB_2;

// How far each channel of a drawn box may be off its golden image.
constexpr int kPickedBoxTolerance = 2;

// A quaternion and its negative describe the same rotation, so the dot product of two equal unit
// rotations may be 1 or -1. Its absolute value covers both.
void expectSameRotation(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
  EXPECT_NEAR(std::fabs(D3DXQuaternionDot(&a, &b)), 1.0f, 1e-5f);
}

// With the mouse mode off only Ctrl+V acts.
TEST_F(EditorTest, MouseModeOffLeavesAllButCtrlV) {
  Zelvo::SceneObjekt* haus = place(L"Haus", {0, 0, 0});
  place(L"Baum", {4, 0, 0});
  execute(L"OBJ_SetEditObject Haus");
  // With the mouse mode on, these inputs would toggle an axis, pick Baum, change the operation and
  // drag. The mask of 7, operation 0 and the unmoved Haus below show that none of it happened.
  press(X);
  click(MB_0, {4, 0, 0});
  buttonDown(MB_2);
  buttonDown(MB_0);
  pointAt({2, 0, 2});
  move(30, 0);
  EXPECT_EQ(editor().axisMask, 7u);
  EXPECT_EQ(editor().editOp, 0);
  EXPECT_EQ(edited(), haus);
  expectNear(haus->getPosition(), {0, 0, 0});

  pressWith(RightCtrl, V);
  EXPECT_EQ(edited(), haus) << "right Ctrl does not copy";
  pressWith(LeftCtrl, V);
  Zelvo::SceneObjekt* copy = edited();
  ASSERT_NE(copy, haus);
  EXPECT_EQ(copy->getName(), L"Haus_INSTANZ_" + std::to_wstring(copy->getID()));
  EXPECT_EQ(manager->findObject(copy->getName()), copy);
  EXPECT_TRUE(inGraph(copy->getName()));
  EXPECT_EQ(editor().editMode, 1);
}

// A kind whose copies come back empty: Ctrl+V makes nothing and keeps editing.
TEST_F(EditorTest, CtrlVOnAnUncopyableKindChangesNothing) {
  Zelvo::SceneObjekt* tree = place(L"Eiche", {0, 0, 0}, L"TREE");
  execute(L"OBJ_SetEditObject Eiche");
  pressWith(LeftCtrl, V);
  EXPECT_EQ(edited(), tree);
  // A successful copy would have set mode 1.
  EXPECT_EQ(editor().editMode, 0);
  std::vector<Zelvo::SceneObjekt*> all;
  manager->findObjects(L"", all);
  EXPECT_EQ(all.size(), 1u);
}

TEST_F(EditorTest, AxisKeysToggleAndShiftChoosesTheDragPlane) {
  place(L"Haus", {0, 0, 0});
  execute(L"OBJ_SetEditObject Haus");
  execute(L"OBJ_SetEditMouseMode 1");
  // A key flips its own bit of the mask: X takes 1 from 7 and leaves 6, a second X brings 7 back,
  // and Z takes 4 and leaves 3.
  press(X);
  EXPECT_EQ(editor().axisMask, 6u);
  press(X);
  EXPECT_EQ(editor().axisMask, 7u);
  press(GermanZ);
  EXPECT_EQ(editor().axisMask, 3u);

  execute(L"OBJ_SetEditMode move");
  // press releases just the key it pressed, so Shift stays down for both keys that follow.
  hold(LeftShift);
  press(GermanY);
  EXPECT_EQ(editor().dragPlane, 1);
  press(GermanZ);
  EXPECT_EQ(editor().dragPlane, 0);
  EXPECT_EQ(editor().axisMask, 3u) << "Shift keys choose planes, not axes";
}

TEST_F(EditorTest, MiddleClicksCycleTheOperation) {
  place(L"Haus", {0, 0, 0});
  execute(L"OBJ_SetEditObject Haus");
  execute(L"OBJ_SetEditMouseMode 1");
  // Starting from a mask narrower than 7 makes it visible that cycling opens all axes again.
  execute(L"OBJ_SetAxisMode x");
  buttonDown(MB_2);
  EXPECT_EQ(editor().editOp, 1);
  buttonDown(MB_2);
  EXPECT_EQ(editor().editOp, 2);
  EXPECT_EQ(editor().dragPlane, 2);
  EXPECT_EQ(editor().axisMask, 7u);
  // Two clicks are already done, so these three bring the operation from 2 through the remaining
  // ones and round to 0.
  for (int i = 0; i < 3; ++i) {
    buttonDown(MB_2);
  }
  EXPECT_EQ(editor().editOp, 0) << "five clicks come back";
}

TEST_F(EditorTest, LeftClicksPickOrStopEditing) {
  place(L"Haus", {0, 0, 0});
  Zelvo::SceneObjekt* baum = place(L"Baum_1", {6, 0, 0});
  execute(L"OBJ_SetEditMouseMode 1");
  execute(L"OBJ_SetEditMode rotate");
  click(MB_0, {6, 0, 0});
  EXPECT_EQ(edited(), baum);

  // Exactly 10 pixels of movement is a drag, not a click.
  pointAt({0, 0, 0});
  // The movement is 6 across and 8 down, a length of 10. The cursor is over Haus, so if this
  // counted as a click, Haus would be picked instead of Baum_1.
  buttonDown(MB_0);
  move(6, 8);
  buttonUp(MB_0);
  EXPECT_EQ(edited(), baum);

  hold(Space);
  click(MB_0, {0, 0, 0});
  hold(Space, false);
  EXPECT_EQ(edited(), baum) << "with Space a click only types the name";
  // An open console has the same effect as Space: clicks type the name of the object they hit,
  // with a blank before it, and leave the edited object alone.
  console.open = true;
  click(MB_0, {6, 0, 0});
  click(MB_0, {-30, 0, 0});
  console.open = false;
  EXPECT_EQ(console.typed, L" Haus Baum_1") << "nothing hit types nothing";
  EXPECT_EQ(edited(), baum);

  // With Space up and the console closed, a click on nothing ends the editing and also drops the
  // rotate mode set above.
  click(MB_0, {-30, 0, 0});
  EXPECT_EQ(edited(), nullptr);
  EXPECT_EQ(editor().editOp, 0);
  EXPECT_EQ(editor().editMode, 0);
}

TEST_F(EditorTest, DragsMoveOnTheHorizontalPlaneWithinTheAxes) {
  Zelvo::SceneObjekt* haus = place(L"Haus", {1, 2, 0});
  execute(L"OBJ_SetEditObject Haus");
  execute(L"OBJ_SetEditMouseMode 1");
  execute(L"OBJ_SetEditMode move");
  pointAt({1, 2, 0});
  buttonDown(MB_0);
  pointAt({4, 2, 3});
  // The object follows the cursor's point on the plane y = 2 and doesn't add up the deltas: the
  // second, equal move leaves it at {4, 2, 3}.
  move(20, 5);
  move(20, 5);
  expectNear(haus->getPosition(), {4, 2, 3}, 1e-3f);

  // The mask may change in the middle of a drag. The cursor now points to x = 0, z = -2, but z
  // alone is taken over and x stays 4.
  execute(L"OBJ_SetAxisMode z");
  pointAt({0, 2, -2});
  move(20, 5);
  buttonUp(MB_0);
  expectNear(haus->getPosition(), {4, 2, -2}, 1e-3f);
}

// Scaling grabs on the screen plane; a grab right on the object's position
// gives no ratio, and the scale stays as it was.
TEST_F(EditorTest, ScalingFollowsTheDistanceRatioButNotFromTheObjectsPosition) {
  Zelvo::SceneObjekt* haus = place(L"Haus", {0, 0, 0});
  execute(L"OBJ_SetEditObject Haus");
  execute(L"OBJ_SetEditMouseMode 1");
  buttonDown(MB_2);
  buttonDown(MB_2);
  ASSERT_EQ(editor().editOp, 2);
  // The axes are set after the middle clicks because cycling to scale resets the mask to 7.
  execute(L"OBJ_SetAxisMode x y");
  pointAt({1, 0, 0});
  buttonDown(MB_0);
  pointAt({6, 0, 0});
  move(10, 0);
  buttonUp(MB_0);
  const D3DXVECTOR3 grown = haus->getScale();
  EXPECT_GT(grown.x, 1.0f);
  // One ratio serves the enabled axes, so x and y grow alike, while z is masked out and stays 1.
  EXPECT_FLOAT_EQ(grown.y, grown.x);
  EXPECT_FLOAT_EQ(grown.z, 1.0f);

  manager->connectEditor(&keys, &mouse, nullptr, nullptr);
  buttonDown(MB_0);  // no camera: the grab falls on the object's position
  // The camera is needed again for the move. The grab's distance from the object is 0, so no ratio
  // can be formed and the scale must stay exactly as it was.
  manager->connectEditor(&keys, &mouse, cameras.get(), nullptr);
  pointAt({3, 0, 0});
  move(10, 0);
  buttonUp(MB_0);
  EXPECT_EQ(haus->getScale(), grown);
}

TEST_F(EditorTest, RotatingAboutTheWorldAxesFollowsTheMouse) {
  Zelvo::SceneObjekt* haus = place(L"Haus", {0, 0, 0});
  execute(L"OBJ_SetEditObject Haus");
  execute(L"OBJ_SetEditMouseMode 1");
  execute(L"OBJ_SetEditMode rotate");
  execute(L"OBJ_SetAxisMode y");
  pointAt({0, 0, 0});
  buttonDown(MB_0);
  move(80, 40);  // 10 degrees about y; x is masked out
  buttonUp(MB_0);
  D3DXQUATERNION expected;
  // The factor is pi / 180, which turns the 10 degrees into radians. 80 pixels for 10 degrees
  // means 8 pixels a degree.
  D3DXQuaternionRotationYawPitchRoll(&expected, 10.0f * 0.0174532924f, 0.0f, 0.0f);
  expectSameRotation(haus->getRotation(), expected);
}

TEST_F(EditorTest, RightClicksCopyFromTheClickedObject) {
  Zelvo::SceneObjekt* haus = place(L"Haus", {0, 0, 0});
  Zelvo::SceneObjekt* baum = place(L"Baum", {5, 3, 4});
  baum->setRotationYawPitchRoll({45, 0, 0}, true);
  baum->setScale({2, 2, 2});
  execute(L"OBJ_SetEditObject Haus");
  execute(L"OBJ_SetEditMouseMode 1");
  execute(L"OBJ_SetAxisMode x z");
  // With both keys held a right click copies position and rotation but not scale. The mask x z
  // limits the position, so y stays 0 although Baum stands at 3.
  hold(LeftShift);
  hold(LeftCtrl);
  click(MB_1, {5, 3, 4});
  expectNear(haus->getPosition(), {5, 0, 4});
  expectSameRotation(haus->getRotation(), baum->getRotation());
  expectNear(haus->getScale(), {1, 1, 1});
}

TEST_F(EditorTest, RemovingTheEditedObjectEndsItsEditing) {
  place(L"Haus", {0, 0, 0});
  execute(L"OBJ_SetEditObject Haus");
  execute(L"OBJ_Remove Haus");
  EXPECT_EQ(edited(), nullptr);
  EXPECT_EQ(manager->findObject(L"Haus"), nullptr);

  place(L"Baum", {0, 0, 0});
  execute(L"OBJ_SetEditObject Baum");
  // Mouse mode and mask are moved off their defaults so that clear() has something to reset.
  execute(L"OBJ_SetEditMouseMode 1");
  execute(L"OBJ_SetAxisMode x");
  manager->clear();
  EXPECT_EQ(edited(), nullptr);
  EXPECT_FALSE(editor().mouseMode);
  EXPECT_EQ(editor().axisMask, 7u);
}

// An object draws its world box with its manager's box drawer: the corners
// it hands over are its box, moved with it.
TEST_F(EditorTest, AnObjectDrawsItsBoxWithItsManagersDrawer) {
  manager->onResetDevice();
  Zelvo::SceneObjekt* object = place(L"Kiste", {4.0f, 0.0f, -2.0f});
  ASSERT_NE(object, nullptr);
  for (bool solid : {true, false}) {
    object->drawBoundingBox(0xFF2060C0, solid);
    const Zelvo::AABB box = object->getBoundingBox();
    const auto& corners = manager->getBoxDrawer().getVertices();
    // Corner 0 is the box's minimum and corner 6 its maximum, in the solid and the wire form
    // alike.
    expectNear({corners[0].x, corners[0].y, corners[0].z}, box.min);
    expectNear({corners[6].x, corners[6].y, corners[6].z}, box.max);
    EXPECT_EQ(corners[6].colour, 0xFF2060C0u);
  }
  object->setPosition({5.0f, 0.0f, -2.0f}, true);
  object->drawBoundingBox(0xFF2060C0, true);
  EXPECT_NEAR(manager->getBoxDrawer().getVertices()[0].x, object->getBoundingBox().min.x, 1e-5f);
  EXPECT_NEAR(object->getBoundingBox().min.x, 4.0f, 1e-5f) << "the unit box around x = 5";
}

// The box of the object a click picked, drawn solid and as wire from the
// editor's camera.
TEST_F(EditorTest, ThePickedObjectsBoxLooksAsBefore) {
  manager->onResetDevice();
  place(L"Haus", {0.0f, 0.0f, 0.0f});
  Zelvo::SceneObjekt* kiste = place(L"Kiste", {4.0f, 0.0f, -2.0f});
  // The box's half size is the scale, so it runs from {1, -2, -5} to {7, 2, 1}.
  kiste->setScale({3.0f, 2.0f, 3.0f});
  execute(L"OBJ_SetEditMouseMode 1");
  click(MB_0, {4.0f, 0.0f, -2.0f});
  ASSERT_EQ(edited(), kiste);
  cameras->getActiveCamera()->applyTransforms();
  // The loop clears the colour target but not the depth buffer, so the depth test is off to keep
  // old depth values from hiding the box.
  device()->SetRenderState(D3DRS_ZENABLE, FALSE);
  const struct {
    bool solid;
    D3DCOLOR colour;
    const char* golden;
  } boxes[] = {{true, 0xFFD04020, "picked_box_solid.png"},
               {false, 0xFF40E060, "picked_box_wire.png"}};
  for (const auto& box : boxes) {
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    edited()->drawBoundingBox(box.colour, box.solid);
    EXPECT_TRUE(testing_support::matchesGolden(
        backBuffer(), std::string(ZELVO_TEST_DATA) + "/" + box.golden, kPickedBoxTolerance, false));
  }
}

}  // namespace
}  // namespace objekt_test
