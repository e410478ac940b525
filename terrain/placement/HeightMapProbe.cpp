/*
 * Answers height and normal queries by looking the named terrain up afresh on each call and
 * forwarding the map position; when find() gives null, both return false and leave their output
 * untouched.
 */
#include "terrain/placement/HeightMapProbe.h"

#include <terrain/heightmap/HeightMap.h>
#include <terrain/placement/PlacementTerrain.h>

namespace Zelvo {

bool HeightMapProbe::heightAtMap(const std::wstring& terrain, const float pos[2], float& height) {
  HeightMap* map = find(terrain);
  if (!map) {
    return false;
  }
  height = map->getHeightAtMap(D3DXVECTOR2(pos[0], pos[1]));
  return true;
}

bool HeightMapProbe::normalAtMap(const std::wstring& terrain, const float pos[2],
                                 D3DXVECTOR3& normal) {
  HeightMap* map = find(terrain);
  if (!map) {
    return false;
  }
  map->getNormalAtMap(&normal, D3DXVECTOR2(pos[0], pos[1]), true);
  return true;
}

HeightMap* HeightMapProbe::find(const std::wstring& terrain) const {
  // Calling an empty std::function throws, hence the test first.
  ObjektManager* manager = registry_ ? registry_() : nullptr;
  return manager ? findHeightMap(*manager, terrain) : nullptr;
}

}  // namespace Zelvo
