#pragma once
// The kinds of scene objects this module makes, entered into a factory at
// start-up: "MESH" (and through it "IMESH" and every unknown TYPE) makes a
// MeshObjekt, "ANI_MESH" an AnimatedMeshObjekt; "WATER", "ICE",
// "REFLECTION" and "SUN" the water, ice, mirror and sky kinds; "COORDS" the
// gizmo.

namespace Zelvo {

class ObjektFactory;

void registerSceneKinds(ObjektFactory& factory);

}  // namespace Zelvo
