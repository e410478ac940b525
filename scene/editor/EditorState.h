#pragma once
// What the object editor knows between input events: the edited object
// (one reference held), how it edits it (mode, operation, axes, drag
// plane, mouse mode) and the grab of the current drag.

#include <cstdint>

#include <core/Retained.h>
#include <platform/d3dx9/D3DXMath.h>
#include <scene/objects/ObjektHost.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

// Bits of axisMask.
inline constexpr std::uint32_t kEditAxisX = 1;
inline constexpr std::uint32_t kEditAxisY = 2;
inline constexpr std::uint32_t kEditAxisZ = 4;
inline constexpr std::uint32_t kEditAxesAll = 7;

struct EditorState {
  // The console's mode word: 0 none, 1 move, 2 move in camera space, 3 move
  // in local space, 4 scale, 5 rotate, 6 velocity.
  std::int32_t editMode = 0;
  // Off: the mouse and the axis keys do nothing.
  bool mouseMode = false;
  std::int32_t editOp = kEditNone;
  std::uint32_t axisMask = kEditAxesAll;
  D3DXVECTOR3 grabPoint{0.0f, 0.0f, 0.0f};
  // grabPoint minus the object's position at the grab.
  D3DXVECTOR3 grabOffset{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 scaleAtGrab{1.0f, 1.0f, 1.0f};
  // Moving: 0 horizontal, 1 vertical facing the camera, 2 the screen.
  // Rotating: 0 world axes, 1 Euler angles, 2 camera axes.
  std::int32_t dragPlane = 0;
  // Mouse movement since the last left press; below 10 a release clicks.
  float dragLength = 0.0f;
  Retained<SceneObjekt> editObject;
};

// Per component: `changed` on the axes of `mask`, `kept` elsewhere.
inline D3DXVECTOR3 maskAxes(const D3DXVECTOR3& changed, const D3DXVECTOR3& kept,
                            std::uint32_t mask) {
  return D3DXVECTOR3((mask & kEditAxisX) != 0 ? changed.x : kept.x,
                     (mask & kEditAxisY) != 0 ? changed.y : kept.y,
                     (mask & kEditAxisZ) != 0 ? changed.z : kept.z);
}

}  // namespace Zelvo
