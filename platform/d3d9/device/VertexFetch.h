#pragma once
// Reads the vertices of a draw out of its streams into the rasterizer's
// float form (DrawCall.h), refusing any read outside a stream.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/d3d9/state/DrawCall.h>

namespace platform::d3d9 {

struct StreamInput {
  const std::uint8_t* bytes = nullptr;  // from the stream's offset on
  std::size_t size = 0;                 // bytes available from `bytes`
  UINT stride = 0;
  UINT frequency = 1;  // SetStreamSourceFreq's setting
};

using StreamInputs = std::array<StreamInput, kStreams>;

// Fills call.vertices (and call.indices, rebased onto them) for the
// vertices named by `indices`, or for `count` vertices from `first` when
// `indices` is empty. Indices are absolute vertex numbers. False when a
// vertex lies outside its stream or a stream the declaration needs is
// missing (nothing is read then). The call's arrays keep their memory from
// draw to draw. `elements` are a declaration's: at most MAXD3DDECLLENGTH.
// `instances` above 1 (with `indices` only) reads that many instances from
// call.instance on one after the other, instance k's vertices after
// instance k - 1's and its indices pointing at them (DrawCall's
// instanceVertices): one call for primitives of a list.
// call.primitiveCount is set: large draws are read on several threads in
// the blocks their vertex stage takes (vertexBlock).
bool fetchVertices(const std::vector<D3DVERTEXELEMENT9>& elements, const StreamInputs& streams,
                   UINT first, UINT count, const std::vector<std::uint32_t>& indices,
                   DrawCall& call, UINT instances = 1);

}  // namespace platform::d3d9
