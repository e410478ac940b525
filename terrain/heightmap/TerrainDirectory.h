#pragma once
// The terrains of the 3D world found by their object name: the one way
// trees, streets, placements and the height and slope bands of weight trees
// reach a terrain. ObjektTerrains finds them in the object registry; a test
// may answer from terrains of its own.

#include <string>

#include <terrain/parameters/TerrainProbe.h>

namespace Zelvo {

class HeightMap;
class ObjektManager;

class TerrainDirectory : public TerrainProbe {
 public:
  // The terrain of that name; null when there is none, or the object of
  // that name is no terrain.
  virtual HeightMap* findTerrain(const std::wstring& name) = 0;

  bool heightAtMap(const std::wstring& terrain, const float pos[2], float& height) override;
  bool normalAtMap(const std::wstring& terrain, const float pos[2], D3DXVECTOR3& normal) override;
};

// The registered objects of `registry` that are terrains.
class ObjektTerrains : public TerrainDirectory {
 public:
  explicit ObjektTerrains(ObjektManager& registry) : registry_(registry) {}

  HeightMap* findTerrain(const std::wstring& name) override;

 private:
  ObjektManager& registry_;
};

}  // namespace Zelvo
