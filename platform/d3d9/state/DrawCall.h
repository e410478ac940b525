#pragma once
// One draw, fully described for the rasterizer: what to draw, from which
// vertices, with which states, into which targets, sampling which
// textures. Everything is plain memory and plain values; nothing here
// calls back into the device.

#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3d9/formats/Image.h>
#include <platform/d3d9/state/DeviceState.h>
#include <platform/d3d9/state/UninitializedAllocator.h>

namespace platform::d3d9 {

// A render target or depth buffer: rows of texels in `format`'s layout
// (A8R8G8B8 is one 32-bit 0xAARRGGBB per pixel), `pitch` bytes apart.
struct SurfaceView {
  std::uint8_t* bits = nullptr;  // null: nothing bound
  int width = 0;
  int height = 0;
  int pitch = 0;
  const FormatInfo* format = nullptr;
  Image* image = nullptr;  // the memory's owner, touched after each draw into it

  explicit operator bool() const { return bits != nullptr; }
};

// A texture set on a sampler: its images, face-major, in the format the
// texture was created with. The images come first, so that comparing two
// views tells different textures apart at the first member.
struct TextureView {
  Image* images = nullptr;                  // level l of face f is images[f * levels + l]
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;  // TEXTURE, CUBETEXTURE or VOLUMETEXTURE
  UINT levels = 0;                          // 0: no texture on this sampler
  UINT faces = 0;
  bool autoGenMipMap = false;  // only level 0 is stored; lower levels are the sampler's to make
  DWORD lod = 0;               // most detailed level a managed texture lets the sampler use

  explicit operator bool() const { return levels != 0; }
  bool operator==(const TextureView&) const = default;
  const Image& image(UINT face, UINT level) const { return images[face * levels + level]; }
};

// The vertices a draw uses, each element of the declaration read into four
// floats as Direct3D widens it: missing components are (0, 0, 0, 1), a
// D3DCOLOR becomes (red, green, blue, alpha) in 0..1, normalised types are
// scaled. Vertex v's element e is at data[(v * elements.size() + e) * 4].
struct VertexArray {
  std::vector<D3DVERTEXELEMENT9> elements;  // usage and usage index tell what each element is
  UninitializedVector<float> data;          // refilled whole by every fetch
  UINT count = 0;

  const float* element(UINT vertex, UINT slot) const {
    return data.data() + (static_cast<std::size_t>(vertex) * elements.size() + slot) * 4;
  }
  // The slot holding usage/index, or -1.
  int find(BYTE usage, BYTE usageIndex) const;
};

struct DrawCall {
  D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
  UINT primitiveCount = 0;
  // Indices into `vertices`; empty when the vertices are drawn in order.
  UninitializedVector<std::uint32_t> indices;
  VertexArray vertices;
  // Positions are screen coordinates with reciprocal w (XYZRHW/POSITIONT);
  // otherwise they go through world, view and projection (or the shader).
  bool pretransformed = false;
  UINT instance = 0;  // which instance of an instanced draw this is (the first of several)
  // Vertices per instance when the call holds several instances of an
  // instanced draw one after the other, each with its own indices; 0: one.
  UINT instanceVertices = 0;
  // Draws of one vertex source (not 0) read the same vertices and indices:
  // the same primitives from the same buffers, unchanged in between.
  std::uint64_t vertexSource = 0;
  // The vertices (but their elements) and indices were left unread: a
  // held draw of the same vertex source has them
  // (Rasterizer::holdsVertices).
  bool verticesHeld = false;

  // Render, sampler and stage states, transforms, viewport, scissor rect,
  // clip planes, shaders and their constants.
  const DeviceState* state = nullptr;
  // Changes whenever `state` changes in anything but its bindings
  // (CurrentState.h): draws of one generation share their compiled states.
  std::uint64_t generation = 0;
  // CurrentState::pixelConstantsVersion: draws with the same number (not
  // 0) read the same pixel constants. 0: not known, compared.
  std::uint64_t pixelConstantsVersion = 0;
  std::array<SurfaceView, kRenderTargets> targets;  // target 0 is always bound
  SurfaceView depthStencil;
  std::array<TextureView, kSamplerSlots> textures;  // by sampler slot (see samplerSlot)
};

}  // namespace platform::d3d9
