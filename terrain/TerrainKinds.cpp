#include "terrain/TerrainKinds.h"

#include <scene/manager/ObjektFactory.h>
#include <terrain/trees/BaumObjekt.h>

namespace Zelvo {

void registerTerrainKinds(ObjektFactory& factory) {
  factory.registerKind(L"TREE", [](const XMLNode& node, const ObjektContext& context) {
    return new BaumObjekt(node, context);
  });
}

}  // namespace Zelvo
