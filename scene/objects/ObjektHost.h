#pragma once
// What a scene object asks of the manager that made it (the manager
// implements it and hands itself over in the object's context): its box
// drawer, what its editor does, which the coordinate gizmo shows, and its
// factory, which makes the gizmo's parts.

#include <cstdint>

#include <core/AABB.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {

class SceneObjekt;
class XMLNode;

// What the mouse does to the edited object.
enum EditOp : std::int32_t {
  kEditNone = 0,
  kEditMove = 1,
  kEditScale = 2,
  kEditRotate = 3,
  kEditVelocity = 4,
  kEditOpCount = 5,
};

class ObjektHost {
 public:
  virtual ~ObjektHost() = default;
  virtual void drawBoundingBox(const AABB& box, D3DCOLOR colour, bool solid) = 0;
  // The editor's operation (EditOp) and its mode word (EditorState).
  virtual std::int32_t getEditOperation() const = 0;
  virtual std::int32_t getEditMode() const = 0;
  // A new object of the node's kind (one reference, the caller's), not
  // registered; null when its kind cannot be made here.
  virtual SceneObjekt* createObject(const XMLNode& node) = 0;
};

}  // namespace Zelvo
