#pragma once
// One vertex of the grid terrain as the device draws it: 36 bytes of world
// position, normal, diffuse colour (always opaque white) and one texture
// coordinate pair.

#include <cstdint>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

struct TerrainVertex {
  // XYZ | NORMAL | DIFFUSE | TEX1
  static constexpr std::uint32_t kFormat = 0x152;

  float x = 0.0F, y = 0.0F, z = 0.0F;
  float nx = 0.0F, ny = 1.0F, nz = 0.0F;
  std::uint32_t diffuse = 0xFFFFFFFFU;
  float u = 0.0F, v = 0.0F;

  void setPosition(const D3DXVECTOR3& position) {
    x = position.x;
    y = position.y;
    z = position.z;
  }
  void setNormal(const D3DXVECTOR3& normal) {
    nx = normal.x;
    ny = normal.y;
    nz = normal.z;
  }
  void setTexCoord(float texU, float texV) {
    u = texU;
    v = texV;
  }
};

static_assert(sizeof(TerrainVertex) == 36, "the device reads 36-byte terrain vertices");

}  // namespace Zelvo
