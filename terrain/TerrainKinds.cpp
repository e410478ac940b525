#include "terrain/TerrainKinds.h"

#include <scene/manager/ObjektFactory.h>
#include <terrain/clipmap/ClipmapObjekt.h>

namespace Zelvo {

void registerTerrainKinds(ObjektFactory& factory) {
  factory.registerKind(L"CLIPMAP", [](const XMLNode& node, const ObjektContext& context) {
    return new ClipmapObjekt(node, context);
  });
}

}  // namespace Zelvo
