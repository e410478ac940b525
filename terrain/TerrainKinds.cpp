/*
 * Enters the makers of the terrain objects into the object factory: a maker for each node kind, a
 * placer and a file reader. They are lambdas that run later, when the factory calls them, so they
 * capture by value and none refers to this function's locals. The file reader and the CLIPMAP
 * maker share one settings object, through which a file's root decides what its CLIPMAP nodes
 * become.
 */
#include "terrain/TerrainKinds.h"

#include <memory>

#include <scene/manager/ObjektFactory.h>
#include <scene/manager/ObjektManager.h>
#include <terrain/clipmap/ClipmapFileSettings.h>
#include <terrain/clipmap/ClipmapObjekt.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/placement/ObjektPlacement.h>
#include <terrain/streets/StreetObjekt.h>
#include <terrain/trees/BaumObjekt.h>

namespace Zelvo {

void registerTerrainKinds(ObjektFactory& factory, const TerrainContext& terrain) {
  factory.registerKind(L"HEIGHTMAP", [terrain](const XMLNode& node, const ObjektContext& context,
                                               LoadBudget& budget) {
    return new HeightMapObjekt(node, context, terrain, budget);
  });
  factory.registerPlacer(
      [terrain](ObjektManager& manager, const XMLNode& node, LoadBudget& budget) {
        return readPlacement(manager, terrain, node, budget);
      });
  factory.registerKind(L"TREE", [terrain](const XMLNode& node, const ObjektContext& context) {
    return new BaumObjekt(node, context, terrain);
  });
  // A street follows a spline of the registry by "CREATE_FROM_SPLINE".
  factory.registerKind(L"STREET", [terrain](const XMLNode& node, const ObjektContext& context) {
    return new StreetObjekt(node, context, terrain);
  });
  // An objects file may ask for its clipmaps to be made as grid terrains.
  auto clipmaps = std::make_shared<ClipmapFileSettings>();
  // The reader has to run before the file's CLIPMAP nodes are made, or they would follow the
  // preceding file's switch. Both lambdas hold a share of the settings, which live as long as
  // either.
  factory.registerFileReader([clipmaps](const XMLNode& file) { clipmaps->read(file); });
  factory.registerKind(L"CLIPMAP",
                       [clipmaps, terrain](const XMLNode& node, const ObjektContext& context,
                                           LoadBudget& budget) -> SceneObjekt* {
                         // Tested for each node as it is made, not at registration.
                         if (clipmaps->asHeightmap) {
                           return new HeightMapObjekt(node, context, terrain, budget,
                                                      clipmaps->heightmapEffect);
                         }
                         return new ClipmapObjekt(node, context, terrain);
                       });
}

}  // namespace Zelvo
