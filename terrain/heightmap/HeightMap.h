#pragma once
// What the 3D world asks of a terrain: heights, positions and normals, and a
// few edits, all in map coordinates (u, v), u along world x and v along
// world z, the terrain covering [0, 1] in both. Trees, streets, placements
// and the height parameters find a terrain by name through the terrain
// context's lookup (TerrainDirectory) and then use only this interface. Outputs are written into
// the caller's object, which is also returned.
//
// Queries outside [0, 1]² answer height 0, the terrain's own position and
// the normal (0, 1, 0); edits there change nothing. Edits may be bracketed
// by beginModification and endModification, which makes them visible.

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class HeightMap {
 public:
  HeightMap() = default;
  HeightMap(const HeightMap&) = default;
  HeightMap& operator=(const HeightMap&) = default;
  virtual ~HeightMap() = default;

  virtual void setHeightAtWorld(const D3DXVECTOR3& world) = 0;
  virtual void setHeightAtMap(const D3DXVECTOR2& map, const double& height) = 0;
  virtual void flattenAround(const D3DXVECTOR3& centre, double radius, float factor) = 0;
  virtual void addRadialModifier(const D3DXVECTOR2& centre, const D3DXVECTOR2& value,
                                 double radius) = 0;
  virtual void addHeightAtMap(const D3DXVECTOR2& map, const double& delta) = 0;

  virtual float getHeightAtMap(const D3DXVECTOR2& map) = 0;
  virtual D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) = 0;
  virtual D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) = 0;
  virtual D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map, bool smooth) = 0;
  // At a world position, or at (x, z) = (xz[0], xz[1]) at height 0: unless
  // a terrain knows better, what the map query answers at worldToMap's
  // place. Defined here, as the rest is declared here: the interface is
  // all a header, for the modules the terrains themselves build on.
  virtual float getHeightAtWorld(const D3DXVECTOR3& world) {
    D3DXVECTOR2 map;
    return getHeightAtMap(*worldToMap(&map, world));
  }
  virtual float getHeightAtXZ(const float xz[2]) {
    return getHeightAtWorld(D3DXVECTOR3(xz[0], 0.0f, xz[1]));
  }
  virtual D3DXVECTOR3* getNormalAtWorld(D3DXVECTOR3* out, const D3DXVECTOR3& world, bool smooth) {
    D3DXVECTOR2 map;
    return getNormalAtMap(out, *worldToMap(&map, world), smooth);
  }
  virtual D3DXVECTOR3* getNormalAtXZ(D3DXVECTOR3* out, const float xz[2], bool smooth) {
    return getNormalAtWorld(out, D3DXVECTOR3(xz[0], 0.0f, xz[1]), smooth);
  }

  virtual void beginModification() = 0;
  virtual void endModification() = 0;
};

}  // namespace Zelvo
