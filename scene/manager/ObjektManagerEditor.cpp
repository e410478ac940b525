// The in-game object editor: the keyboard and mouse slots, the drag planes
// and the operations the mouse performs on the edited object.
//
// Controls while the mouse mode is on:
//   left drag       move, scale, rotate or push a velocity (editOp)
//   wheel in a move push the object along the drag plane's normal
//   middle button   next operation
//   left click      edit the object under the cursor (none: stop editing);
//                   with Space or the console open, type its name instead
//   right click     Shift: take its position, Ctrl: its rotation, Space:
//                   its scale; Tab: move onto the clicked surface point
//   X, Y, Z         toggle the axis (German layout: scan codes of X, Z, Y)
//   Shift + X/Y/Z/C choose the drag plane
// Ctrl+V (left Ctrl) clones the edited object, also with the mouse mode off.

#include <cmath>
#include <numbers>

#include <core/Angles.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInterface.h>
#include <platform/d3dx9/D3DXGeometry.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/Camera.h>
#include <scene/manager/ObjektManager.h>

namespace Zelvo {

namespace {

constexpr unsigned char kEditorKeyV = 0x2F;
constexpr unsigned char kEditorKeyLeftCtrl = 0x1D;
constexpr unsigned char kEditorKeyRightCtrl = 0x9D;
constexpr unsigned char kEditorKeyLeftShift = 0x2A;
constexpr unsigned char kEditorKeyRightShift = 0x36;
constexpr unsigned char kEditorKeyX = 0x2D;
constexpr unsigned char kEditorKeyGermanY = 0x2C;
constexpr unsigned char kEditorKeyGermanZ = 0x15;
constexpr unsigned char kEditorKeyC = 0x2E;
constexpr unsigned char kEditorKeyTab = 0x0F;
constexpr unsigned char kEditorKeySpace = 0x39;

// Compared with the mouse movement summed while the left button is held: below this, the release
// counts as a click.
constexpr float kEditorClickLength = 10.0f;
// Half the side of the square that stands in for an endless drag plane. A cursor ray that passes
// outside the square gives no hit, and the drag step is then skipped.
constexpr float kEditorPlaneHalf = 2048.0f;
constexpr float kEditorWheelNotch = 120.0f;
// Below this distance of the grab point from the object, scaling by their
// distance ratio would divide by zero.
constexpr float kEditorGrabEpsilon = 1e-3f;

// Keys that belong to no axis give 0, which the caller can XOR into the mask without changing it.
std::uint32_t editorAxisOfKey(unsigned char scanCode) {
  switch (scanCode) {
    case kEditorKeyX:
      return kEditAxisX;
    case kEditorKeyGermanY:
      return kEditAxisY;
    case kEditorKeyGermanZ:
      return kEditAxisZ;
    default:
      return 0;
  }
}

// The angle of the camera's horizontal viewing direction about the y axis.
float editorHeading(const Camera& camera) {
  D3DXMATRIX rotation;
  camera.getViewRotation(rotation);
  const D3DXVECTOR3 ahead(0.0f, 0.0f, 1.0f);
  D3DXVECTOR3 v;
  D3DXVec3TransformCoord(&v, &ahead, &rotation);
  v.y = 0.0f;
  D3DXVec3Normalize(&v, &v);
  // atan covers only half a turn, so directions with negative x get π added: (-1, 0, 1) gives -π/4
  // + π = 3π/4. With x at 0 the quotient does not exist, and the sign of z picks π/2 or 3π/2.
  if (v.x > 0.0f) {
    return std::atan(v.z / v.x);
  }
  if (v.x < 0.0f) {
    return std::atan(v.z / v.x) + std::numbers::pi_v<float>;
  }
  return v.z >= 0.0f ? std::numbers::pi_v<float> / 2.0f : 4.712389f;
}

}  // namespace

// Without a connected keyboard no key counts as held, so the mouse operations run without their
// modifiers.
bool ObjektManager::keyDown(unsigned char scanCode) const {
  return keys_ && keys_->isKeyDown(scanCode, false);
}

bool ObjektManager::shiftDown() const {
  return keyDown(kEditorKeyLeftShift) || keyDown(kEditorKeyRightShift);
}

bool ObjektManager::ctrlDown() const {
  return keyDown(kEditorKeyLeftCtrl) || keyDown(kEditorKeyRightCtrl);
}

void ObjektManager::editObjectBecomes(SceneObjekt* object) {
  editor_.editObject.reset(object);
}

// Gives four corners ordered so that 0, 1, 2 and 1, 2, 3 are two triangles sharing an edge;
// intersectDragPlane relies on this order. Plane 0 is horizontal, 1 upright and turned with the
// camera, 2 faces the screen. Other values return false and leave the corners unset.
bool ObjektManager::dragPlaneCorners(std::int32_t plane, const D3DXVECTOR3& at, float distance,
                                     float offset, Camera& camera, D3DXVECTOR3 corners[4]) {
  if (plane == 0) {
    corners[0] = D3DXVECTOR3(at.x - kEditorPlaneHalf, at.y, at.z - kEditorPlaneHalf);
    corners[1] = D3DXVECTOR3(at.x - kEditorPlaneHalf, at.y, at.z + kEditorPlaneHalf);
    corners[2] = D3DXVECTOR3(at.x + kEditorPlaneHalf, at.y, at.z - kEditorPlaneHalf);
    corners[3] = D3DXVECTOR3(at.x + kEditorPlaneHalf, at.y, at.z + kEditorPlaneHalf);
    return true;
  }
  if (plane == 1) {
    // Built around the origin first, because the turn is about the y axis through the origin.
    // Adding `at` before turning would swing the whole square around the world's centre.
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
    // The device is used without a test here; intersectDragPlane has already made sure that there
    // is one.
    const auto width = static_cast<float>(device_->getScreenWidth());
    const auto height = static_cast<float>(device_->getScreenHeight());
    const float screen[4][2] = {{0.0f, 0.0f}, {0.0f, height}, {width, 0.0f}, {width, height}};
    for (int i = 0; i < 4; ++i) {
      D3DXVECTOR3 origin;
      D3DXVECTOR3 direction;
      computePickingRay(screen[i], &camera, origin, direction);
      // Going the same distance along the rays of all four screen corners gives a square that
      // faces the camera and fills its view.
      corners[i] = origin + direction * distance;
    }
    return true;
  }
  return false;
}

// Casts the cursor ray onto a plane placed at the edited object. Without a camera, mouse, device
// or edited object, or when the ray misses, it returns false and leaves `out` untouched, so
// callers can keep their old value.
bool ObjektManager::intersectDragPlane(D3DXVECTOR3& out, const std::int32_t& plane,
                                       const D3DXVECTOR3& reference, const float& offset) {
  Camera* camera = activeCamera();
  if (!camera || !mouse_ || !device_ || !editor_.editObject) {
    return false;
  }
  D3DXVECTOR3 origin;
  D3DXVECTOR3 direction;
  const float cursor[2] = {mouse_->absX, mouse_->absY};
  computePickingRay(cursor, camera, origin, direction);
  const D3DXVECTOR3 toReference = reference - origin;
  // Only the screen plane uses this distance. Measuring it to the reference keeps the plane at the
  // depth of the point that was grabbed.
  const float distance = D3DXVec3Length(&toReference) + offset;
  D3DXVECTOR3 c[4];
  if (!dragPlaneCorners(plane, editor_.editObject->getPosition(), distance, offset, *camera, c)) {
    return false;
  }
  float u = 0.0f;
  float v = 0.0f;
  float t = 0.0f;
  if (!D3DXIntersectTri(&c[0], &c[1], &c[2], &origin, &direction, &u, &v, &t) &&
      !D3DXIntersectTri(&c[1], &c[2], &c[3], &origin, &direction, &u, &v, &t)) {
    return false;
  }
  // Written last, once `reference` is no longer needed: grab() can be called with the grab point
  // itself, and then both names mean the same vector.
  out = origin + direction * t;
  return true;
}

// Records where the drag starts; an edited object must be set. If the ray misses, the object's own
// position becomes the grab point and the offset is zero. Later steps subtract the offset, so an
// object at x 10 grabbed at x 12 goes to 18 when the cursor reaches 20, and does not jump to the
// cursor.
void ObjektManager::grab(const D3DXVECTOR3& reference) {
  SceneObjekt& object = *editor_.editObject;
  if (!intersectDragPlane(editor_.grabPoint, editor_.dragPlane, reference, 0.0f)) {
    editor_.grabPoint = object.getPosition();
  }
  editor_.scaleAtGrab = object.getScale();
  editor_.grabOffset = editor_.grabPoint - object.getPosition();
}

// A kind that cannot be copied gives no copy: nothing changes then.
void ObjektManager::cloneForEditing() {
  SceneObjekt* copy = editor_.editObject->clone();
  if (!copy) {
    return;
  }
  // The name starts from the instance source and ends with the copy's own ID: with a source called
  // "Baum" and the ID 17 it becomes "Baum_INSTANZ_17".
  copy->rename(editor_.editObject->getInstanceSource()->getName() + L"_INSTANZ_" +
               std::to_wstring(copy->getID()));
  // The copy becomes the edited object and enters the scene graph only after the manager has
  // accepted it. On a refusal the editing stays with the original.
  if (!addObject(copy, true)) {
    return;
  }
  editObjectBecomes(copy);
  if (sceneGraph_) {
    sceneGraph_->addObject(copy, true);
  }
  editor_.editMode = 1;
}

void ObjektManager::onKeyPressed(KeyState& /*keys*/, const unsigned char& scanCode) {
  // Tested before the mouse mode, so that cloning also works while that is off.
  if (scanCode == kEditorKeyV && editor_.editObject && keyDown(kEditorKeyLeftCtrl)) {
    cloneForEditing();
  }
  if (!editor_.mouseMode) {
    return;
  }
  if (!shiftDown()) {
    // XOR makes each press flip its axis: one press of X takes x out of a full mask, the next puts
    // it back.
    editor_.axisMask ^= editorAxisOfKey(scanCode);
    return;
  }
  const std::int32_t before = editor_.dragPlane;
  const bool moving = editor_.editOp == kEditMove || editor_.editOp == kEditVelocity;
  const bool rotating = editor_.editOp == kEditRotate;
  // While scaling, the plane keys do nothing, so the drag stays on the screen plane that
  // scaleEditObject works with.
  if (!moving && !rotating) {
    return;
  }
  if (scanCode == kEditorKeyX || scanCode == kEditorKeyGermanZ) {
    editor_.dragPlane = 0;
  } else if (scanCode == kEditorKeyGermanY) {
    editor_.dragPlane = 1;
  } else if (scanCode == kEditorKeyC && rotating) {
    editor_.dragPlane = 2;
  }
  if (editor_.editObject && editor_.dragPlane != before) {
    // The grab point and its offset belong to the old plane. They are taken anew on the new one,
    // otherwise the next mouse step would mix the two and make the object jump.
    grab(editor_.grabPoint);
  }
}

void ObjektManager::onMouseButtonDown(MouseState& /*mouse*/, const ZelvoMouseButton& button) {
  if (!editor_.mouseMode) {
    return;
  }
  if (button == MB_0) {
    // Starts the measurement that decides on release between click and drag.
    editor_.dragLength = 0.0f;
    if (editor_.editObject) {
      grab(editor_.editObject->getPosition());
    }
  } else if (button == MB_2) {
    // The modulo leads from the last operation back to the first.
    editor_.editOp = (editor_.editOp + 1) % kEditOpCount;
    if (!editor_.editObject || editor_.editOp < kEditScale) {
      return;
    }
    // Scaling compares distances on the screen plane, so the grab below has to be made on that
    // plane too. The other operations that get here start on the horizontal one.
    editor_.dragPlane = editor_.editOp == kEditScale ? 2 : 0;
    editor_.axisMask = kEditAxesAll;
    grab(editor_.grabPoint);
  }
}

void ObjektManager::onMouseButtonUp(MouseState& /*mouse*/, const ZelvoMouseButton& button) {
  if (!editor_.mouseMode) {
    return;
  }
  // The length grows only while an object is being edited. Without one it stays 0, and any release
  // of the left button selects.
  if (button == MB_0 && editor_.dragLength < kEditorClickLength) {
    leftClick();
  }
  if (button == MB_1 && editor_.editObject) {
    rightClick();
  }
}

void ObjektManager::leftClick() {
  SceneObjekt* hit = pickObject();
  // The leading blank separates the name from what has been typed before it. In this branch the
  // selection stays as it is, even when nothing was hit.
  if (keyDown(kEditorKeySpace) || (console_ && console_->isConsoleOpen())) {
    if (hit && console_) {
      console_->insertConsoleText(L" " + hit->getName());
    }
  } else if (hit) {
    editObjectBecomes(hit);
    // The press was handled before this object was chosen, so its grab data is set up here.
    grab(hit->getPosition());
  } else {
    editor_.editObject.reset();
    editor_.editOp = kEditNone;
    editor_.editMode = 0;
  }
}

void ObjektManager::rightClick() {
  SceneObjekt& object = *editor_.editObject;
  const std::uint32_t mask = editor_.axisMask;
  // Tab needs only a surface point and excludes the copying below. Axes outside the mask keep the
  // object's present coordinates.
  if (keyDown(kEditorKeyTab)) {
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
  // The three modifiers are tested independently, so Shift and Ctrl together take over both
  // position and rotation. The axis mask limits position and scale, while the rotation is taken
  // whole.
  if (shiftDown()) {
    object.setPosition(maskAxes(hit->getPosition(), object.getPosition(), mask), true);
  }
  if (ctrlDown()) {
    object.setRotation(hit->getRotation(), true);
  }
  if (keyDown(kEditorKeySpace)) {
    object.setScale(maskAxes(hit->getScale(), object.getScale(), mask));
  }
}

void ObjektManager::onMouseAxis(MouseState& mouse, const ZelvoAchse& /*axis*/) {
  if (!editor_.mouseMode || !editor_.editObject || !mouse.isButtonDown(MB_0)) {
    return;
  }
  const D3DXVECTOR3 moved(mouse.sumDeltaX, mouse.sumDeltaY, mouse.sumDeltaZ);
  // Wheel movement counts as well. Two events of (3, 4, 0) add 5 each and reach 10, which is no
  // longer a click.
  editor_.dragLength += D3DXVec3Length(&moved);
  switch (editor_.editOp) {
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

void ObjektManager::moveEditObject(const MouseState& mouse) {
  // One wheel notch of 120 gives an offset of 1; with Shift it is 0.125, with Ctrl 4, and with
  // both 0.5.
  float offset = mouse.sumDeltaZ / kEditorWheelNotch;
  if (shiftDown()) {
    offset *= 0.125f;
  }
  if (ctrlDown()) {
    offset *= 4.0f;
  }
  D3DXVECTOR3 hit;
  if (!intersectDragPlane(hit, editor_.dragPlane, editor_.grabPoint, offset)) {
    return;
  }
  SceneObjekt& object = *editor_.editObject;
  const D3DXVECTOR3 target = hit - editor_.grabOffset;
  object.setPosition(maskAxes(target, object.getPosition(), editor_.axisMask), true);
}

void ObjektManager::pushVelocity() {
  D3DXVECTOR3 hit;
  if (!intersectDragPlane(hit, editor_.dragPlane, editor_.grabPoint, 0.0f)) {
    return;
  }
  SceneObjekt& object = *editor_.editObject;
  // The velocity is the way from the object to where a move would have put it, so a longer pull
  // gives a faster push. Masked-out axes get 0, not their earlier velocity.
  const D3DXVECTOR3 velocity = hit - editor_.grabOffset - object.getPosition();
  object.setVelocity(maskAxes(velocity, D3DXVECTOR3(0.0f, 0.0f, 0.0f), editor_.axisMask));
}

// A grab on the object's own position gives no ratio: the scale stays.
void ObjektManager::scaleEditObject() {
  SceneObjekt& object = *editor_.editObject;
  const D3DXVECTOR3 position = object.getPosition();
  D3DXVECTOR3 hit;
  if (!intersectDragPlane(hit, 2, position, 0.0f)) {
    return;
  }
  const D3DXVECTOR3 fromGrab = position - editor_.grabPoint;
  const float grabDistance = D3DXVec3Length(&fromGrab);
  if (grabDistance < kEditorGrabEpsilon) {
    return;
  }
  const D3DXVECTOR3 fromHit = position - hit;
  // The ratio applies to the scale stored at the grab, not to the current one, so the steps of a
  // drag do not multiply up. Grabbed at distance 2 and pulled to 3, a start scale of 4 becomes 6;
  // axes outside the mask keep the factor 1.
  const float f = D3DXVec3Length(&fromHit) / grabDistance;
  const D3DXVECTOR3 factors =
      maskAxes(D3DXVECTOR3(f, f, f), D3DXVECTOR3(1.0f, 1.0f, 1.0f), editor_.axisMask);
  const D3DXVECTOR3& start = editor_.scaleAtGrab;
  object.setScale(D3DXVECTOR3(start.x * factors.x, start.y * factors.y, start.z * factors.z));
}

// Camera axes need a camera: without one the object keeps its rotation.
void ObjektManager::rotateEditObject(const MouseState& mouse) {
  float step = 0.125f;
  if (shiftDown()) {
    step *= 0.125f;
  }
  if (ctrlDown()) {
    step *= 4.0f;
  }
  const std::uint32_t mask = editor_.axisMask;
  // Sideways movement turns about y and up or down movement about x, hence the crossed axis bits.
  // At 0.125 degrees per unit, 80 units give 10 degrees, or 1.25 with Shift.
  const float rx = (mask & kEditAxisY) != 0 ? mouse.sumDeltaX * step : 0.0f;
  const float ry = (mask & kEditAxisX) != 0 ? mouse.sumDeltaY * step : 0.0f;
  const float rz = (mask & kEditAxisZ) != 0 ? mouse.sumDeltaZ * step / kEditorWheelNotch : 0.0f;
  const auto radians = [](float degrees) {
    return static_cast<float>(degrees * kRadiansPerDegree);
  };
  D3DXQUATERNION qd;
  D3DXQuaternionRotationYawPitchRoll(&qd, radians(rx), radians(ry), radians(rz));
  SceneObjekt& object = *editor_.editObject;
  D3DXQUATERNION q;
  if (editor_.dragPlane == 2) {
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
    // The products apply from left to right: the object's rotation is taken into the camera's
    // axes, turned there by the mouse step, and brought back by the inverse. The turn thus follows
    // the screen.
    D3DXQuaternionMultiply(&q, &object.getRotation(), &qv);
    D3DXQuaternionMultiply(&q, &q, &qd);
    D3DXQuaternionMultiply(&q, &q, &qi);
  } else if (editor_.dragPlane == 1) {
    D3DXVECTOR3 euler;
    object.getRotationEuler(euler);
    // Here the step is added to the angles themselves. The object converts them, and the resulting
    // quaternion is read back for the common ending below.
    object.setRotationEuler(euler + D3DXVECTOR3(rx, ry, rz), true);
    q = object.getRotation();
  } else {
    D3DXQuaternionMultiply(&q, &object.getRotation(), &qd);
  }
  // Each mouse step multiplies onto the last result, so rounding errors would add up over a long
  // drag and distort the rotation.
  D3DXQuaternionNormalize(&q, &q);
  object.setRotation(q, true);
}

}  // namespace Zelvo
