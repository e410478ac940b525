#pragma once
// A vertex of a street's mesh, with the tangent frame that bump and
// parallax mapping read, and its declaration on stream 0.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

struct StreetVertex {
  D3DXVECTOR3 position;
  D3DXVECTOR3 normal;
  float u;
  float v;
  D3DXVECTOR3 tangent;
  D3DXVECTOR3 binormal;
};
static_assert(sizeof(StreetVertex) == 56, "the street's vertex stride is 56 bytes");

inline constexpr D3DVERTEXELEMENT9 kStreetVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 32, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 44, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END(),
};

}  // namespace Zelvo
