/*
 * Answers height and normal queries for a terrain given by name. Both go through the virtual
 * findTerrain, and on a miss return false with the output untouched. The registry's lookup ends in
 * a dynamic cast, so objects of other kinds yield null.
 */
#include "terrain/heightmap/TerrainDirectory.h"

#include <scene/manager/ObjektManager.h>
#include <terrain/heightmap/HeightMap.h>

namespace Zelvo {

bool TerrainDirectory::heightAtMap(const std::wstring& terrain, const float pos[2], float& height) {
  HeightMap* map = findTerrain(terrain);
  if (!map) {
    return false;
  }
  height = map->getHeightAtMap(D3DXVECTOR2(pos[0], pos[1]));
  return true;
}

bool TerrainDirectory::normalAtMap(const std::wstring& terrain, const float pos[2],
                                   D3DXVECTOR3& normal) {
  HeightMap* map = findTerrain(terrain);
  if (!map) {
    return false;
  }
  map->getNormalAtMap(&normal, D3DXVECTOR2(pos[0], pos[1]), true);
  return true;
}

HeightMap* ObjektTerrains::findTerrain(const std::wstring& name) {
  return dynamic_cast<HeightMap*>(registry_.findObject(name));
}

}  // namespace Zelvo
