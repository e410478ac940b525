#include "terrain/placement/PlacementTerrain.h"

#include <algorithm>
#include <cmath>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/heightmap/TerrainDirectory.h>

namespace Zelvo {

HeightMap* readHeightMap(TerrainDirectory& terrains, const XMLNode& node) {
  std::wstring name;
  return readAttribute(node, L"HEIGHTMAP", name) ? terrains.findTerrain(name) : nullptr;
}

D3DXQUATERNION terrainTilt(HeightMap& terrain, const D3DXVECTOR3& world) {
  D3DXVECTOR3 normal;
  terrain.getNormalAtWorld(&normal, world, false);
  D3DXVec3Normalize(&normal, &normal);
  // The turn about up x normal by the angle between them takes the y axis
  // onto the normal.
  const float angle = std::acos(std::max(std::min(normal.y, 1.0f), -1.0f));
  const D3DXVECTOR3 axis(normal.z, 0.0f, -normal.x);
  D3DXQUATERNION tilt;
  D3DXQuaternionRotationAxis(&tilt, &axis, angle);
  return tilt;
}

}  // namespace Zelvo
