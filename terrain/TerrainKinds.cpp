#include "terrain/TerrainKinds.h"

#include <core/ZelvoEngine.h>
#include <scene/manager/ObjektFactory.h>
#include <terrain/streets/StreetObjekt.h>

namespace Zelvo {

void registerTerrainKinds(ObjektFactory& factory) {
  // A street follows a spline of the engine's registry by "CREATE_FROM_SPLINE".
  factory.registerKind(L"STREET", [](const XMLNode& node, const ObjektContext& context) {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    return new StreetObjekt(node, context, engine ? engine->getSplineManager() : nullptr);
  });
}

}  // namespace Zelvo
