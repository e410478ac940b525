#pragma once
// Sprites of many textures handed to the device at once: one triangle list
// from the program's memory, drawn in runs that each show a texture of
// their own.

#include <cstdint>
#include <vector>

#include <platform/d3d9/D3D9.h>

namespace platform::d3d9 {

// Triangles that sample `texture` on sampler 0.
struct TextureRun {
  IDirect3DBaseTexture9* texture = nullptr;
  UINT primitiveCount = 0;
};

// Does what these calls do for every run in turn, run r's triangles
// following run r - 1's in `indices` (three 32-bit indices a triangle):
//   SetTexture(0, run.texture);
//   DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, run.primitiveCount, indices,
//                          D3DFMT_INDEX32, vertices, stride);
// The same pixels, draw records and counts, and afterwards the same states
// (sampler 0 holds the last run's texture), except that stream 0 and the
// index buffer stay as they were. The runs are drawn together, band by
// band across all of them, their vertices read and transformed once for
// all of them. Refused whole with D3DERR_INVALIDCALL where one of those
// calls would fail, and on a device that is not ours.
HRESULT drawTextureRuns(IDirect3DDevice9* device, const std::uint32_t* indices,
                        const void* vertices, UINT vertexCount, UINT stride,
                        const std::vector<TextureRun>& runs);

}  // namespace platform::d3d9
