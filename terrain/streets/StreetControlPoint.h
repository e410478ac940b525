#pragma once
// One control point of a street's path: where it lies (or where on the
// terrain's map, by "IS_PARAM"), how the span from it to the next point is
// interpolated and spaced, how wide the profile is there, and what the span
// does with the terrain. Read from a "CONTROLLPOINT", "DEFAULT" or
// "PARAM_GROUP" node over its current values.

#include <cstdint>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class XMLNode;

struct StreetControlPoint {
  // Flags of the span that starts at the point.
  static constexpr std::int32_t kCatmullXZ = 1;
  static constexpr std::int32_t kCatmullY = 2;
  static constexpr std::int32_t kTerrainCreation = 4;  // the points take the terrain's height
  static constexpr std::int32_t kTerrainPlacing = 8;   // the mesh is set onto the terrain
  static constexpr std::int32_t kSmooth = 16;          // kept, not read
  static constexpr std::int32_t kChange = 32;          // the terrain is flattened under it
  // Bits of isParam.
  static constexpr std::int32_t kMapPosition = 1;
  static constexpr std::int32_t kMapHeight = 2;

  // "IS_PARAM", "X" and "Z" (to the map coordinates with IS_PARAM bit 0),
  // "Y", "INTERPOL_DISTANCE", "SCALE", then the keywords among the free
  // texts, in their order.
  void load(const XMLNode& node);

  D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
  float mapX = 0.0f;
  float mapZ = 0.0f;
  std::int32_t flags = 0;
  float interpolDistance = 1.0f;
  // Interpolated points of the span to the next point.
  std::int32_t steps = 0;
  float scale = 1.0f;
  std::int32_t isParam = 0;
};

}  // namespace Zelvo
