#include "scene/manager/SceneKinds.h"

#include <scene/manager/ObjektFactory.h>
#include <scene/objects/MeshObjekt.h>

namespace Zelvo {

void registerSceneKinds(ObjektFactory& factory) {
  factory.registerKind(L"MESH", [](const XMLNode& node, const ObjektContext& context) {
    return new MeshObjekt(node, context);
  });
}

}  // namespace Zelvo
