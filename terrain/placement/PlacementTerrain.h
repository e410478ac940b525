#pragma once
// The terrain a placement stands on, found by its object name, and what the
// generators do with it.

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class HeightMap;
class TerrainDirectory;
class XMLNode;

// The terrain that the node's "HEIGHTMAP" names; null without one.
HeightMap* readHeightMap(TerrainDirectory& terrains, const XMLNode& node);

// The rotation that tilts the y axis onto the terrain's normal at `world`.
D3DXQUATERNION terrainTilt(HeightMap& terrain, const D3DXVECTOR3& world);

// y, but not below minY.
inline float heightLimit(float y, float minY) {
  return y > minY ? y : minY;
}

}  // namespace Zelvo
