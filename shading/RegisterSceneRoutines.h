#pragma once
// The scene's shading routines (SceneRoutines.h) made known to the device:
// effects choose them by technique or shader function name. The device
// itself knows only the sprite routines; the program registers these once
// at start, before the first effect draws with them.

namespace Zelvo::shading {

// Adds every family's routines to the device's registry. Only the first
// call adds them; every call answers whether all were added. A routine the
// registry refuses (its name taken by another routine) is logged and left
// out: effects naming it draw with whatever holds the name.
bool registerSceneRoutines();

}  // namespace Zelvo::shading
