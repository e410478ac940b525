// The editor's connections, its picking, and the removals from the registry
// that end the editing of the removed object.

#include <graphics/D3DInterface.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/CameraManager.h>
#include <scene/editor/ObjektEditor.h>

namespace Zelvo {

// The pointers are plain and not owned, so they must stay valid while they are set. A further call
// replaces both, also with null.
void ObjektEditor::connectWorld(D3DInterface* device, SceneGraph* sceneGraph) {
  device_ = device;
  sceneGraph_ = sceneGraph;
}

void ObjektEditor::connectInput(KeyState* keys, MouseState* mouse, CameraManager* cameras,
                                EditorConsole* console) {
  keys_ = keys;
  mouse_ = mouse;
  cameras_ = cameras;
  console_ = console;
}

Camera* ObjektEditor::activeCamera() const {
  return cameras_ ? cameras_->getActiveCamera() : nullptr;
}

void ObjektEditor::computePickingRay(const float position[2], Camera* camera, D3DXVECTOR3& origin,
                                     D3DXVECTOR3& direction) {
  // Leaves origin and direction untouched, so a caller has to check both pointers itself or preset
  // the values.
  if (!camera || !device_) {
    return;
  }
  const PickRay ray = Picker::computePickingRay(position, *camera, device_->getScreenWidth(),
                                                device_->getScreenHeight());
  origin = ray.origin;
  direction = ray.direction;
}

// Nothing is hit without a camera, a scene graph or a mouse.
PickHit ObjektEditor::pickAtCursor(PickRay& ray) {
  Camera* camera = activeCamera();
  // The device is checked here too, because computePickingRay would otherwise return without
  // filling the ray that is picked with.
  if (!camera || !sceneGraph_ || !mouse_ || !device_) {
    return {};
  }
  std::vector<BaseObjekt*> visible;
  sceneGraph_->getVisibleObjects(camera, visible);
  const float cursor[2] = {mouse_->absX, mouse_->absY};
  computePickingRay(cursor, camera, ray.origin, ray.direction);
  return Picker::pick(ray, visible);
}

SceneObjekt* ObjektEditor::pickObject() {
  PickRay ray;
  return pickAtCursor(ray).object;
}

bool ObjektEditor::pickPoint(D3DXVECTOR3& out) {
  if (!activeCamera()) {
    return false;
  }
  PickRay ray;
  // The hit point is worked out on the ray that pickAtCursor has just filled, so both must come
  // from the same pick.
  out = pickAtCursor(ray).point(ray);
  return true;
}

void ObjektEditor::forgetObject(const SceneObjekt* object) {
  // Compares addresses: another object of the same name does not end the editing. Modes and axes
  // stay as they are.
  if (object && state_.editObject.get() == object) {
    state_.editObject.reset();
  }
}

void ObjektEditor::forgetObjectNamed(const std::wstring& name) {
  if (state_.editObject && state_.editObject->getName() == name) {
    state_.editObject.reset();
  }
}

void ObjektEditor::reset() {
  // Replaces the whole state and so lets go of the edited object; the connections are members of
  // their own and stay.
  state_ = EditorState();
}

}  // namespace Zelvo
