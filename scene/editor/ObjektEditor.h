#pragma once
// The in-game object editor: one edited object at a time, moved, scaled,
// rotated or pushed by the mouse on a drag plane (ObjektEditor.cpp),
// chosen by a click through picking (ObjektEditorPicking.cpp), and the
// console commands that choose what and how it edits and make copies of
// it (ObjektEditorCommands.cpp). The object manager owns it, hands it its
// registry and, once they exist, the device, the scene graph, the input
// and the console; the manager's input slots hand on to it.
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

#include <cstdint>
#include <string>

#include <core/ConsoleCommandReceiver.h>
#include <input/MouseState.h>
#include <platform/d3dx9/D3DXMath.h>
#include <scene/editor/EditorState.h>
#include <scene/editor/Picker.h>

namespace Zelvo {

class Camera;
class CameraManager;
class D3DInterface;
class EditorConsole;
class KeyState;
class ObjektRegistry;
class SceneGraph;
class SceneObjekt;

class ObjektEditor : public ConsoleCommandReceiver {
 public:
  // Registers the edit commands ("OBJ_SetEditObject" and the others).
  explicit ObjektEditor(ObjektRegistry& registry);

  // The screen it picks on and the graph it picks in and puts copies into
  // (either may be null).
  void connectWorld(D3DInterface* device, SceneGraph* sceneGraph);
  // Its input, the active camera and the console that a click may type a
  // name into (any may be null).
  void connectInput(KeyState* keys, MouseState* mouse, CameraManager* cameras,
                    EditorConsole* console);

  const EditorState& getState() const { return state_; }

  // Picking at the mouse cursor with the active camera among the objects
  // the scene graph shows it: the nearest hit object (or null), and its
  // hit point (the camera's position when nothing is hit). Without a
  // camera pickPoint answers false and leaves `out` alone.
  void computePickingRay(const float position[2], Camera* camera, D3DXVECTOR3& origin,
                         D3DXVECTOR3& direction);
  SceneObjekt* pickObject();
  bool pickPoint(D3DXVECTOR3& out);

  // The input: a key's press, a mouse button's edges, one poll's movement.
  void onKeyPressed(unsigned char scanCode);
  void onMouseButtonDown(ZelvoMouseButton button);
  void onMouseButtonUp(ZelvoMouseButton button);
  void onMouseAxis(const MouseState& mouse);
  // The cursor's ray on drag plane `plane` (EditorState::dragPlane) of the
  // edited object; `out` is written only on a hit.
  bool intersectDragPlane(D3DXVECTOR3& out, const std::int32_t& plane, const D3DXVECTOR3& reference,
                          const float& offset);

  // The registry lets an object go: its editing ends.
  void forgetObject(const SceneObjekt* object);
  void forgetObjectNamed(const std::wstring& name);
  // No edited object, every mode as at the start.
  void reset();

 private:
  void registerCommands();
  void setEditObject(TypedConsoleCommand& line);
  void setEditMode(TypedConsoleCommand& line);
  void setEditMouseMode(TypedConsoleCommand& line);
  void setAxisMode(TypedConsoleCommand& line);
  void copyTransformsToEditObject(TypedConsoleCommand& line);
  void cloneEditObject(TypedConsoleCommand& line, bool saveOld);
  void cloneNTimes(TypedConsoleCommand& line);
  void cloneArray(TypedConsoleCommand& line);
  // Registers a copy named after its instance source and puts it at
  // `position` into the scene graph; false when it is not registered.
  bool addSeriesCopy(SceneObjekt& copy, const D3DXVECTOR3& position);
  // Registers a copy, puts it into the scene graph and edits it; false
  // when it is not registered (and so destroyed).
  bool editCopy(SceneObjekt* copy);

  Camera* activeCamera() const;
  PickHit pickAtCursor(PickRay& ray);
  bool keyDown(int scanCode) const;
  bool shiftDown() const;
  bool ctrlDown() const;
  void editObjectBecomes(SceneObjekt* object);
  void cloneForEditing();
  void grab(const D3DXVECTOR3& reference);
  void leftClick();
  void rightClick();
  void moveEditObject(const MouseState& mouse);
  void pushVelocity();
  void scaleEditObject();
  void rotateEditObject(const MouseState& mouse);
  bool dragPlaneCorners(std::int32_t plane, const D3DXVECTOR3& at, float distance, float offset,
                        Camera& camera, D3DXVECTOR3 corners[4]);

  ObjektRegistry& registry_;
  EditorState state_;
  D3DInterface* device_ = nullptr;
  SceneGraph* sceneGraph_ = nullptr;
  KeyState* keys_ = nullptr;
  MouseState* mouse_ = nullptr;
  CameraManager* cameras_ = nullptr;
  EditorConsole* console_ = nullptr;
};

}  // namespace Zelvo
