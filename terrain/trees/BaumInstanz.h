#pragma once
// One tree of a tree object, as the draw hands it to the effect: three
// records of four floats, (position, rotation), (size, type index) and the
// wind (direction x, direction z, phase, amplitude).

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

struct BaumWind {
  float x = 1.0f;
  float y = 1.0f;
  float phase = 0.0f;
  float amplitude = 0.1f;
};

struct BaumInstanz {
  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};  // world space, on the terrain
  float rotation = 0.0f;                   // in the unit of the type's "ROTATION"
  D3DXVECTOR3 size{1.0f, 1.0f, 1.0f};
  float typeIndex = 0.0f;  // the index of its BaumTyp, as a float
  BaumWind wind;
};
static_assert(sizeof(BaumWind) == 16 && sizeof(BaumInstanz) == 48,
              "a tree is exactly its three records of four floats");

}  // namespace Zelvo
