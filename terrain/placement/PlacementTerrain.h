#pragma once
// The terrain a placement stands on, found by its object name, and what the
// generators do with it.

#include <string>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class HeightMap;
class ObjektManager;
class XMLNode;

// The registered object of that name when it is a terrain; null otherwise.
HeightMap* findHeightMap(ObjektManager& manager, const std::wstring& name);
// The terrain that the node's "HEIGHTMAP" names; null without one.
HeightMap* readHeightMap(ObjektManager& manager, const XMLNode& node);

// The rotation that tilts the y axis onto the terrain's normal at `world`.
D3DXQUATERNION terrainTilt(HeightMap& terrain, const D3DXVECTOR3& world);

// y, but not below minY.
inline float heightLimit(float y, float minY) {
  return y > minY ? y : minY;
}

}  // namespace Zelvo
