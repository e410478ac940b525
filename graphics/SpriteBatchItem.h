#pragma once
// One quad the batching sprite renderer has queued, and the vertex layout
// of its vertex buffer.

#include <platform/d3d9/D3D9.h>

namespace Zelvo {

// 48 bytes, as the vertex buffer holds them.
struct SpriteVertex {
  // 2D: screen x, y, then 0 and 1; 3D: world x, y, z, then 1.
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  D3DCOLOR colour = 0xFFFFFFFF;
  float u = 0.0f;
  float v = 0.0f;
  // Which of its draw call's textures the quad shows.
  float slot = 0.0f;
  // 3D: the quad's centre x, y, z, then 0; unused in 2D.
  float centre[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(SpriteVertex) == 48);

// Position, colour, and three texture coordinate sets of two, one and four
// floats.
constexpr DWORD kSpriteVertexTexcoords =
    D3DFVF_DIFFUSE | D3DFVF_TEX3 | D3DFVF_TEXCOORDSIZE1(1) | D3DFVF_TEXCOORDSIZE4(2);
constexpr DWORD kSprite2DFvf = D3DFVF_XYZRHW | kSpriteVertexTexcoords;
constexpr DWORD kSprite3DFvf = D3DFVF_XYZW | kSpriteVertexTexcoords;
static_assert(kSprite2DFvf == 0x2C0344 && kSprite3DFvf == 0x2C4342);

struct SpriteBatchItem {
  // Top-left, top-right, bottom-left, bottom-right.
  SpriteVertex vertices[4];
  IDirect3DTexture9* texture = nullptr;
  // The texture's slot (0 to 3) in the draw call that draws the item.
  BYTE slot = 0;
  // 3D: the squared distance of the centre from the camera, when sorted.
  float depth = 0.0f;
};

}  // namespace Zelvo
