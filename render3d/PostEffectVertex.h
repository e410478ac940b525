#pragma once
// The corner of a full-screen quad as the post-effect and deferred
// renderers draw it: pre-transformed (D3DFVF_XYZRHW | D3DFVF_TEX2), two
// texture coordinate sets of the same values.

#include <array>
#include <cstdint>

#include <platform/d3d9/D3D9.h>

namespace Zelvo {

struct PostEffectVertex {
  float x, y, z, rhw;
  float u0, v0;
  float u1, v1;
};
static_assert(sizeof(PostEffectVertex) == 32, "the quad's vertices are 32 bytes");

constexpr DWORD kPostEffectVertexFVF = D3DFVF_XYZRHW | D3DFVF_TEX2;

// The strip covering a target of width x height, its corners half a pixel
// out so that texel centres meet pixel centres.
inline std::array<PostEffectVertex, 4> screenQuad(std::uint32_t width, std::uint32_t height) {
  const float right = static_cast<float>(width) - 0.5f;
  const float bottom = static_cast<float>(height) - 0.5f;
  return {{{-0.5f, -0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
           {right, -0.5f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f},
           {-0.5f, bottom, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f},
           {right, bottom, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}}};
}

}  // namespace Zelvo
