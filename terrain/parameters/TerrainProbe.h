#pragma once
// What the height and slope bands ask of a terrain, found by its object
// name. The terrains live above this module: the terrain kinds hand the
// bands their terrain lookup (TerrainDirectory) through the weight tree's
// context. For a name that is no terrain the bands find nothing.

#include <string>

#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class TerrainProbe {
 public:
  // The terrains of no world: every name finds none.
  static TerrainProbe& none();

  TerrainProbe() = default;
  TerrainProbe(const TerrainProbe&) = delete;
  TerrainProbe& operator=(const TerrainProbe&) = delete;
  virtual ~TerrainProbe() = default;

  // The height at the map position; false (and `height` untouched) when
  // `terrain` names no terrain.
  virtual bool heightAtMap(const std::wstring& terrain, const float pos[2], float& height) = 0;
  // The smoothed normal, likewise.
  virtual bool normalAtMap(const std::wstring& terrain, const float pos[2],
                           D3DXVECTOR3& normal) = 0;
};

}  // namespace Zelvo
