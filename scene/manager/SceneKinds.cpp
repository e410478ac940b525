#include "scene/manager/SceneKinds.h"

#include <scene/manager/ObjektFactory.h>
#include <scene/manager/ObjektManager.h>
#include <scene/objects/AnimatedMeshObjekt.h>
#include <scene/objects/CoordsObjekt.h>
#include <scene/objects/MeshObjekt.h>

namespace Zelvo {

void registerSceneKinds(ObjektFactory& factory) {
  factory.registerKind(L"MESH", [](const XMLNode& node, const ObjektContext& context) {
    return new MeshObjekt(node, context);
  });
  factory.registerKind(L"ANI_MESH", [](const XMLNode& node, const ObjektContext& context) {
    return new AnimatedMeshObjekt(node, context);
  });
  // The gizmo's parts are made by the same factory, by their own TYPE.
  factory.registerKind(L"COORDS", [](const XMLNode& node, const ObjektContext& context) {
    ObjektManager* manager = context.manager;
    return new CoordsObjekt(node, context, [manager](const XMLNode& part) -> SceneObjekt* {
      return manager ? manager->createObject(part) : nullptr;
    });
  });
}

}  // namespace Zelvo
