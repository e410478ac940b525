#include "terrain/TerrainKinds.h"

#include <core/ZelvoEngine.h>
#include <scene/manager/ObjektFactory.h>
#include <terrain/parameters/TerrainProbe.h>
#include <terrain/placement/HeightMapProbe.h>
#include <terrain/placement/ObjektPlacement.h>

namespace Zelvo {

void registerTerrainKinds(ObjektFactory& factory) {
  factory.registerPlacer([](ObjektManager& manager, const XMLNode& node) {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    return readPlacement(manager, engine ? engine->getSplineManager() : nullptr, node);
  });
  // The weight trees' bands find terrains in the engine's object registry.
  static HeightMapProbe probe([] {
    const ZelvoEngine* engine = ZelvoEngine::getInstance();
    return engine ? engine->getObjektManager() : nullptr;
  });
  TerrainProbe::install(&probe);
}

}  // namespace Zelvo
