// The object manager's box drawer and picking, the editor's connections,
// and the removals that end the editing of the removed object.

#include <graphics/D3DInterface.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/view/CameraManager.h>
#include <scene/manager/ObjektManager.h>

namespace Zelvo {

void ObjektManager::connectEditor(KeyState* keys, MouseState* mouse, CameraManager* cameras,
                                  ZelvoEngine* console) {
  // The old devices are released before the pointers are replaced, since afterwards they could no
  // longer be reached. This also keeps a repeated call with the same devices from connecting the
  // slots twice. Devices connected earlier must still exist at this point; null is accepted for
  // each of them.
  if (keys_) {
    keys_->keyPressed.disconnect(this);
  }
  if (mouse_) {
    mouse_->buttonPressed.disconnect(this);
    mouse_->buttonReleased.disconnect(this);
    mouse_->axisMoved.disconnect(this);
  }
  keys_ = keys;
  mouse_ = mouse;
  cameras_ = cameras;
  console_ = console;
  if (keys_) {
    keys_->keyPressed.connect(this, &ObjektManager::onKeyPressed);
  }
  if (mouse_) {
    mouse_->buttonPressed.connect(this, &ObjektManager::onMouseButtonDown);
    mouse_->buttonReleased.connect(this, &ObjektManager::onMouseButtonUp);
    mouse_->axisMoved.connect(this, &ObjektManager::onMouseAxis);
  }
}

void ObjektManager::onResetDevice() {
  boxes_.onResetDevice(device_ ? device_->getDevice() : nullptr);
}

void ObjektManager::onLostDevice() {
  boxes_.onLostDevice();
}

void ObjektManager::drawBoundingBox(const AABB& box, D3DCOLOR colour, bool solid) {
  boxes_.draw(device_ ? device_->getDevice() : nullptr, box, colour, solid);
}

Camera* ObjektManager::activeCamera() const {
  return cameras_ ? cameras_->getActiveCamera() : nullptr;
}

void ObjektManager::computePickingRay(const float position[2], Camera* camera, D3DXVECTOR3& origin,
                                      D3DXVECTOR3& direction) {
  // Without a camera or device, origin and direction keep what they held, so callers test for both
  // beforehand.
  if (!camera || !device_) {
    return;
  }
  const PickRay ray = Picker::computePickingRay(position, *camera, device_->getScreenWidth(),
                                                device_->getScreenHeight());
  origin = ray.origin;
  direction = ray.direction;
}

// Nothing is hit without a camera, a scene graph or a mouse.
PickHit ObjektManager::pickAtCursor(PickRay& ray) {
  Camera* camera = activeCamera();
  if (!camera || !sceneGraph_ || !mouse_ || !device_) {
    return {};
  }
  std::vector<BaseObjekt*> visible;
  // Only objects visible to the active camera are candidates for the pick.
  sceneGraph_->getVisibleObjects(camera, visible);
  const float cursor[2] = {mouse_->absX, mouse_->absY};
  computePickingRay(cursor, camera, ray.origin, ray.direction);
  return Picker::pick(ray, visible);
}

SceneObjekt* ObjektManager::pickObject() {
  PickRay ray;
  return pickAtCursor(ray).object;
}

bool ObjektManager::pickPoint(D3DXVECTOR3& out) {
  if (!activeCamera()) {
    return false;
  }
  PickRay ray;
  // The hit becomes a point by means of the ray that produced it, which is why pickAtCursor hands
  // that ray back.
  out = pickAtCursor(ray).point(ray);
  return true;
}

bool ObjektManager::removeObjectByName(const std::wstring& name) {
  // The editing ends before the base class removes the object, because the name comparison still
  // needs it alive.
  if (editor_.editObject && editor_.editObject->getName() == name) {
    editor_.editObject.reset();
  }
  return MySingleObjektManager<SceneObjekt*>::removeObjectByName(name);
}

bool ObjektManager::removeObject(SceneObjekt* object) {
  // Compared by pointer and done before the removal, so the editor no longer refers to the object
  // when the base class lets go of it. Removing another object leaves the editing alone.
  if (object && editor_.editObject.get() == object) {
    editor_.editObject.reset();
  }
  return MySingleObjektManager<SceneObjekt*>::removeObject(object);
}

void ObjektManager::clear() {
  // The whole editor state returns to its defaults, not just the edited object: mouse mode,
  // operation, plane and axis mask as well. It goes first, so that nothing is being edited while
  // the objects are cleared.
  editor_ = EditorState();
  MySingleObjektManager<SceneObjekt*>::clear();
}

}  // namespace Zelvo
