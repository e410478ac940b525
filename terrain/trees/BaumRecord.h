#pragma once
// One visible tree as the instanced draw of its type reads it (stream 1,
// texture coordinate sets 1-3 of the "Trees" routine): its place, size,
// turn and the sway of the wind clock's moment, worked out once per tree
// and frame rather than at every vertex of its slices.

#include <cmath>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

struct BaumRecord {
  float place[4];  // x, y, z, type index
  float size[4];   // x, y, z, the sway now: amplitude x sin(time + phase)
  float turn[4];   // cos and sin of the rotation, the sway's direction x and z
};
static_assert(sizeof(BaumRecord) == 48, "the declaration reads three float4 a record");

// The record of a gathered tree (position and rotation, size and type,
// wind) at wind clock `time` (seconds).
inline BaumRecord baumRecord(const D3DXVECTOR4& position, const D3DXVECTOR4& scale,
                             const D3DXVECTOR4& wind, float time) {
  return {{position.x, position.y, position.z, scale.w},
          {scale.x, scale.y, scale.z, wind.w * std::sin(time + wind.z)},
          {std::cos(position.w), std::sin(position.w), wind.x, wind.y}};
}

}  // namespace Zelvo
