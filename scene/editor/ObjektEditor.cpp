/*
 * Turns key, button and mouse events into edits of one selected scene object. A press, or a change
 * of plane or operation, goes through grab, which records the point under the cursor, its offset
 * from the object and the scale at that moment. Later movements cast the cursor's ray onto the
 * drag plane again and derive position, velocity or scale from that record, while rotation uses
 * the mouse deltas alone. The inner steps dereference the selected object without a test and rely
 * on the event handlers for it.
 */
#include "scene/editor/ObjektEditor.h"

#include <cmath>
#include <numbers>

#include <core/Angles.h>
#include <graphics/D3DInterface.h>
#include <input/KeyState.h>
#include <platform/d3dx9/D3DXGeometry.h>
#include <platform/dinput8/DInputTypes.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/Camera.h>
#include <scene/editor/EditorConsole.h>
#include <scene/editor/ObjektRegistry.h>

namespace Zelvo {

namespace {

constexpr float kEditorClickLength = 10.0f;
// The square is 4096 units wide; a cursor ray passing outside it counts as a miss.
constexpr float kEditorPlaneHalf = 2048.0f;
constexpr float kEditorWheelNotch = 120.0f;
// Below this distance of the grab point from the object, scaling by their
// distance ratio would divide by zero.
constexpr float kEditorGrabEpsilon = 1e-3f;

// The axis a key toggles. On the German layout the key marked Y sends
// DIK_Z's code and the key marked Z DIK_Y's.
std::uint32_t editorAxisOfKey(unsigned char scanCode) {
  switch (scanCode) {
    case DIK_X:
      return kEditAxisX;
    case DIK_Z:
      return kEditAxisY;
    case DIK_Y:
      return kEditAxisZ;
    default:
      return 0;
  }
}

// The angle of the camera's horizontal viewing direction about the y axis.
float editorHeading(const Camera& camera) {
  // The z axis goes through the view rotation itself, not its inverse, so x comes out mirrored
  // against the world heading. dragPlaneCorners needs it that way: looking along world +x gives v
  // = (-1, 0, 0) and the angle pi, and a turn by pi about y sends the square's normal (1, 0, 0) to
  // (-1, 0, 0), facing the camera.
  D3DXMATRIX rotation;
  camera.getViewRotation(rotation);
  const D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
  D3DXVECTOR3 v;
  D3DXVec3TransformCoord(&v, &ahead, &rotation);
  v.y = 0.0f;
  D3DXVec3Normalize(&v, &v);
  // The arc tangent covers only half the circle, so a negative x adds pi; x = 0 is settled apart
  // because it cannot divide.
  if (v.x > 0.0f) {
    return std::atan(v.z / v.x);
  }
  if (v.x < 0.0f) {
    return std::atan(v.z / v.x) + std::numbers::pi_v<float>;
  }
  return v.z >= 0.0f ? std::numbers::pi_v<float> / 2.0f : 4.712389f;
}

}  // namespace

ObjektEditor::ObjektEditor(ObjektRegistry& registry) : registry_(registry) {
  registerCommands();
}

bool ObjektEditor::keyDown(int scanCode) const {
  return keys_ && keys_->isKeyDown(static_cast<unsigned char>(scanCode), false);
}

bool ObjektEditor::shiftDown() const {
  return keyDown(DIK_LSHIFT) || keyDown(DIK_RSHIFT);
}

bool ObjektEditor::ctrlDown() const {
  return keyDown(DIK_LCONTROL) || keyDown(DIK_RCONTROL);
}

void ObjektEditor::editObjectBecomes(SceneObjekt* object) {
  state_.editObject.reset(object);
}

// Gives the corners in an order where 0, 1, 2 and 1, 2, 3 are two triangles that fill the square.
// Plane 0 ignores both distance and offset, plane 1 uses only the offset, along its normal, and
// plane 2 uses only the distance, in which the caller has already included the offset. Any other
// plane gives false and leaves the corners unset.
bool ObjektEditor::dragPlaneCorners(std::int32_t plane, const D3DXVECTOR3& at, float distance,
                                    float offset, Camera& camera, D3DXVECTOR3 corners[4]) {
  if (plane == 0) {
    corners[0] = D3DXVECTOR3(at.x - kEditorPlaneHalf, at.y, at.z - kEditorPlaneHalf);
    corners[1] = D3DXVECTOR3(at.x - kEditorPlaneHalf, at.y, at.z + kEditorPlaneHalf);
    corners[2] = D3DXVECTOR3(at.x + kEditorPlaneHalf, at.y, at.z - kEditorPlaneHalf);
    corners[3] = D3DXVECTOR3(at.x + kEditorPlaneHalf, at.y, at.z + kEditorPlaneHalf);
    return true;
  }
  if (plane == 1) {
    const D3DXVECTOR3 square[4] = {{offset, -kEditorPlaneHalf, -kEditorPlaneHalf},
                                   {offset, kEditorPlaneHalf, -kEditorPlaneHalf},
                                   {offset, -kEditorPlaneHalf, kEditorPlaneHalf},
                                   {offset, kEditorPlaneHalf, kEditorPlaneHalf}};
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, editorHeading(camera));
    for (int i = 0; i < 4; ++i) {
      D3DXVec3TransformCoord(&corners[i], &square[i], &turn);
      corners[i] += at;
    }
    return true;
  }
  if (plane == 2) {
    const auto width = static_cast<float>(device_->getScreenWidth());
    const auto height = static_cast<float>(device_->getScreenHeight());
    const float screen[4][2] = {{0.0f, 0.0f}, {0.0f, height}, {width, 0.0f}, {width, height}};
    for (int i = 0; i < 4; ++i) {
      D3DXVECTOR3 origin;
      D3DXVECTOR3 direction;
      // The rays through the four screen corners span the whole picture, so the cursor's ray meets
      // this plane wherever it points on the screen.
      computePickingRay(screen[i], &camera, origin, direction);
      corners[i] = origin + direction * distance;
    }
    return true;
  }
  return false;
}

// grab can pass state_.grabPoint both as the result and as the reference, so the result must not
// be written before the reference has been read. On failure it keeps its old value.
bool ObjektEditor::intersectDragPlane(D3DXVECTOR3& out, const std::int32_t& plane,
                                      const D3DXVECTOR3& reference, const float& offset) {
  Camera* camera = activeCamera();
  if (!camera || !mouse_ || !device_ || !state_.editObject) {
    return false;
  }
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  const float cursor[2] = {mouse_->absX, mouse_->absY};
  computePickingRay(cursor, camera, origin, direction);
  const D3DXVECTOR3 toReference = reference - origin;
  const float distance = D3DXVec3Length(&toReference) + offset;
  D3DXVECTOR3 c[4];
  if (!dragPlaneCorners(plane, state_.editObject->getPosition(), distance, offset, *camera, c)) {
    return false;
  }
  float u = 0.0f;
  float v = 0.0f;
  float t = 0.0f;
  if (!D3DXIntersectTri(&c[0], &c[1], &c[2], &origin, &direction, &u, &v, &t) &&
      !D3DXIntersectTri(&c[1], &c[2], &c[3], &origin, &direction, &u, &v, &t)) {
    return false;
  }
  out = origin + direction * t;
  return true;
}

// The offset keeps the object from jumping to the cursor: an object at x = 10 grabbed at 12 has
// offset 2, and a cursor at 15 later puts it at 13. When the ray misses the plane, the object's
// own position serves as grab point and the offset is zero.
void ObjektEditor::grab(const D3DXVECTOR3& reference) {
  SceneObjekt& object = *state_.editObject;
  if (!intersectDragPlane(state_.grabPoint, state_.dragPlane, reference, 0.0f)) {
    state_.grabPoint = object.getPosition();
  }
  state_.scaleAtGrab = object.getScale();
  state_.grabOffset = state_.grabPoint - object.getPosition();
}

// A kind that cannot be copied gives no copy: nothing changes then.
void ObjektEditor::cloneForEditing() {
  SceneObjekt* copy = state_.editObject->clone();
  if (!copy) {
    return;
  }
  // A source called Baum and a copy with ID 7 give Baum_INSTANZ_7. The name is set before the copy
  // is registered.
  copy->rename(state_.editObject->getInstanceSource()->getName() + L"_INSTANZ_" +
               std::to_wstring(copy->getID()));
  editCopy(copy);
}

bool ObjektEditor::editCopy(SceneObjekt* copy) {
  // A refused copy leaves selection and mode as they were.
  if (!registry_.addObject(copy, true)) {
    return false;
  }
  editObjectBecomes(copy);
  if (sceneGraph_) {
    sceneGraph_->addObject(copy, true);
  }
  state_.editMode = 1;
  return true;
}

void ObjektEditor::onKeyPressed(unsigned char scanCode) {
  // Copying works with mouse mode off as well, but only with the left Control key.
  if (scanCode == DIK_V && state_.editObject && keyDown(DIK_LCONTROL)) {
    cloneForEditing();
  }
  if (!state_.mouseMode) {
    return;
  }
  if (!shiftDown()) {
    // Exclusive or toggles the axis: X turns the mask 7 into 6 and back. Other keys give 0 and
    // change nothing.
    state_.axisMask ^= editorAxisOfKey(scanCode);
    return;
  }
  const std::int32_t before = state_.dragPlane;
  const bool moving = state_.editOp == kEditMove || state_.editOp == kEditVelocity;
  const bool rotating = state_.editOp == kEditRotate;
  if (!moving && !rotating) {
    return;
  }
  if (scanCode == DIK_X || scanCode == DIK_Y) {
    state_.dragPlane = 0;
  } else if (scanCode == DIK_Z) {
    state_.dragPlane = 1;
  } else if (scanCode == DIK_C && rotating) {
    state_.dragPlane = 2;
  }
  if (state_.editObject && state_.dragPlane != before) {
    // The stored grab belongs to the old plane; taking it anew on the new one keeps the next
    // movement from making the object jump.
    grab(state_.grabPoint);
  }
}

void ObjektEditor::onMouseButtonDown(ZelvoMouseButton button) {
  if (!state_.mouseMode) {
    return;
  }
  if (button == MB_0) {
    state_.dragLength = 0.0f;
    if (state_.editObject) {
      grab(state_.editObject->getPosition());
    }
  } else if (button == MB_2) {
    // The operations follow one another in a circle. From kEditScale upward the old plane number
    // would mean something else, so it is reset: the screen plane for scaling, world axes for
    // rotating.
    state_.editOp = (state_.editOp + 1) % kEditOpCount;
    if (!state_.editObject || state_.editOp < kEditScale) {
      return;
    }
    state_.dragPlane = state_.editOp == kEditScale ? 2 : 0;
    state_.axisMask = kEditAxesAll;
    grab(state_.grabPoint);
  }
}

void ObjektEditor::onMouseButtonUp(ZelvoMouseButton button) {
  if (!state_.mouseMode) {
    return;
  }
  // The length grows only while an object is selected and the left button is held, so without a
  // selection every release of that button counts as a click.
  if (button == MB_0 && state_.dragLength < kEditorClickLength) {
    leftClick();
  }
  if (button == MB_1 && state_.editObject) {
    rightClick();
  }
}

void ObjektEditor::leftClick() {
  SceneObjekt* hit = pickObject();
  // With Space held or the console open, a click never changes the selection, even when it hits
  // nothing. The leading space separates the name from text typed before it.
  if (keyDown(DIK_SPACE) || (console_ && console_->isOpen())) {
    if (hit && console_) {
      console_->insertText(L" " + hit->getName());
    }
  } else if (hit) {
    editObjectBecomes(hit);
    grab(hit->getPosition());
  } else {
    state_.editObject.reset();
    state_.editOp = kEditNone;
    state_.editMode = 0;
  }
}

void ObjektEditor::rightClick() {
  SceneObjekt& object = *state_.editObject;
  const std::uint32_t mask = state_.axisMask;
  // Tab takes the point under the cursor and excludes the other keys. Shift, Control and Space can
  // be combined to take position, rotation and scale from the object hit; rotation is taken whole,
  // without regard to the axis mask.
  if (keyDown(DIK_TAB)) {
    D3DXVECTOR3 point;
    if (pickPoint(point)) {
      object.setPosition(maskAxes(point, object.getPosition(), mask), true);
    }
    return;
  }
  SceneObjekt* hit = pickObject();
  if (!hit) {
    return;
  }
  if (shiftDown()) {
    object.setPosition(maskAxes(hit->getPosition(), object.getPosition(), mask), true);
  }
  if (ctrlDown()) {
    object.setRotation(hit->getRotation(), true);
  }
  if (keyDown(DIK_SPACE)) {
    object.setScale(maskAxes(hit->getScale(), object.getScale(), mask));
  }
}

void ObjektEditor::onMouseAxis(const MouseState& mouse) {
  if (!state_.mouseMode || !state_.editObject || !mouse.isButtonDown(MB_0)) {
    return;
  }
  // The wheel counts too: a movement of (3, 4, 0) adds 5, while a single notch adds 120 and rules
  // out a click.
  const D3DXVECTOR3 moved(mouse.sumDeltaX, mouse.sumDeltaY, mouse.sumDeltaZ);
  state_.dragLength += D3DXVec3Length(&moved);
  switch (state_.editOp) {
    case kEditMove:
      moveEditObject(mouse);
      break;
    case kEditVelocity:
      pushVelocity();
      break;
    case kEditScale:
      scaleEditObject();
      break;
    case kEditRotate:
      rotateEditObject(mouse);
      break;
    default:
      break;
  }
}

void ObjektEditor::moveEditObject(const MouseState& mouse) {
  // One notch shifts the plane by 1 unit, by 0.125 with Shift, by 4 with Control and by 0.5 with
  // both. The horizontal plane takes no notice of it.
  float offset = mouse.sumDeltaZ / kEditorWheelNotch;
  if (shiftDown()) {
    offset *= 0.125f;
  }
  if (ctrlDown()) {
    offset *= 4.0f;
  }
  D3DXVECTOR3 hit;
  if (!intersectDragPlane(hit, state_.dragPlane, state_.grabPoint, offset)) {
    return;
  }
  SceneObjekt& object = *state_.editObject;
  const D3DXVECTOR3 target = hit - state_.grabOffset;
  object.setPosition(maskAxes(target, object.getPosition(), state_.axisMask), true);
}

void ObjektEditor::pushVelocity() {
  D3DXVECTOR3 hit;
  if (!intersectDragPlane(hit, state_.dragPlane, state_.grabPoint, 0.0f)) {
    return;
  }
  SceneObjekt& object = *state_.editObject;
  // The velocity is the way from the object to where a move would put it, so a cursor farther off
  // pushes harder. Locked axes get zero, not their former velocity.
  const D3DXVECTOR3 velocity = hit - state_.grabOffset - object.getPosition();
  object.setVelocity(maskAxes(velocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f), state_.axisMask));
}

// A grab on the object's own position gives no ratio: the scale stays.
void ObjektEditor::scaleEditObject() {
  SceneObjekt& object = *state_.editObject;
  const D3DXVECTOR3 position = object.getPosition();
  D3DXVECTOR3 hit;
  if (!intersectDragPlane(hit, 2, position, 0.0f)) {
    return;
  }
  const D3DXVECTOR3 fromGrab = position - state_.grabPoint;
  const float grabDistance = D3DXVec3Length(&fromGrab);
  if (grabDistance < kEditorGrabEpsilon) {
    return;
  }
  const D3DXVECTOR3 fromHit = position - hit;
  // The ratio applies to the scale at the grab, not the current one, or it would compound with
  // each event. A grab 2 units from the object and a cursor now 3 units away give 1.5, so a scale
  // of 2 becomes 3.
  const float f = D3DXVec3Length(&fromHit) / grabDistance;
  const D3DXVECTOR3 factors =
      maskAxes(D3DXVECTOR3(f, f, f), D3DXVECTOR3(1.0f, 1.0f, 1.0f), state_.axisMask);
  const D3DXVECTOR3& start = state_.scaleAtGrab;
  object.setScale(D3DXVECTOR3(start.x * factors.x, start.y * factors.y, start.z * factors.z));
}

// Camera axes need a camera: without one the object keeps its rotation.
void ObjektEditor::rotateEditObject(const MouseState& mouse) {
  // Degrees for each count of mouse movement: 40 counts turn the object by 5 degrees, or by 0.625
  // with Shift.
  float step = 0.125f;
  if (shiftDown()) {
    step *= 0.125f;
  }
  if (ctrlDown()) {
    step *= 4.0f;
  }
  const std::uint32_t mask = state_.axisMask;
  // The names follow the mouse, not the axes: horizontal movement is the yaw about y and vertical
  // movement the pitch about x, hence the crossed mask bits.
  const float rx = (mask & kEditAxisY) != 0 ? mouse.sumDeltaX * step : 0.0f;
  const float ry = (mask & kEditAxisX) != 0 ? mouse.sumDeltaY * step : 0.0f;
  const float rz = (mask & kEditAxisZ) != 0 ? mouse.sumDeltaZ * step / kEditorWheelNotch : 0.0f;
  const auto radians = [](float degrees) {
    return static_cast<float>(degrees * kRadiansPerDegree);
  };
  D3DXQUATERNION qd;
  D3DXQuaternionRotationYawPitchRoll(&qd, radians(rx), radians(ry), radians(rz));
  SceneObjekt& object = *state_.editObject;
  D3DXQUATERNION q;
  if (state_.dragPlane == 2) {
    Camera* camera = activeCamera();
    if (!camera) {
      return;
    }
    D3DXMATRIX view;
    camera->getViewRotation(view);
    D3DXQUATERNION qv;
    D3DXQUATERNION qi;
    D3DXQuaternionRotationMatrix(&qv, &view);
    D3DXQuaternionInverse(&qi, &qv);
    D3DXQuaternionNormalize(&qi, &qi);
    // D3DX applies the left factor first: the object's rotation, then into camera space, the turn
    // there, and back out. The turn therefore follows the camera's axes.
    D3DXQuaternionMultiply(&q, &object.getRotation(), &qv);
    D3DXQuaternionMultiply(&q, &q, &qd);
    D3DXQuaternionMultiply(&q, &q, &qi);
  } else if (state_.dragPlane == 1) {
    D3DXVECTOR3 euler;
    object.getRotationEuler(euler);
    // The angles are added in degrees, without the quaternion built above. The result is read back
    // so that the shared ending below normalises it as well.
    object.setRotationEuler(euler + D3DXVECTOR3(rx, ry, rz), true);
    q = object.getRotation();
  } else {
    D3DXQuaternionMultiply(&q, &object.getRotation(), &qd);
  }
  // Repeated products drift away from unit length, and a quaternion that is not normalised no
  // longer describes a pure rotation.
  D3DXQuaternionNormalize(&q, &q);
  object.setRotation(q, true);
}

}  // namespace Zelvo
