#pragma once
// Tells apart what indexed draws read their vertices and indices from:
// a draw that reads the same primitives of the same vertex and index
// buffers, unchanged, the same way as the draw before it gets that draw's
// number (DrawCall::vertexSource), so that the rasterizer may keep their
// vertices once for both. Meshes drawn many times over, each with its
// own constants, read theirs once per held batch.

#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/state/DeviceState.h>

namespace platform::d3d9 {

class VertexSources {
 public:
  // The number of what an indexed draw of `state`'s declaration, streams
  // and indices reads: the last draw's when it read the same, a new one
  // (never 0) otherwise.
  std::uint64_t numberOf(const DeviceState& state, D3DPRIMITIVETYPE type, INT baseVertexIndex,
                         UINT startIndex, UINT primitiveCount);

 private:
  struct Stream {
    std::uint64_t version = 0;  // the buffer's (BufferCore::version), 0 for none
    UINT offset = 0;
    UINT stride = 0;
    UINT frequency = 0;

    bool operator==(const Stream&) const = default;
  };

  // What the last draw read: streams outside `used` are left as they were.
  struct Read {
    std::uint32_t used = 0;  // the declaration's streams (VertexDeclaration::streams)
    std::array<Stream, kStreams> streams{};
    std::uint64_t indices = 0;  // the index buffer's version
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    INT baseVertexIndex = 0;
    UINT startIndex = 0;
    UINT primitiveCount = 0;
  };

  bool sameElements(const std::vector<D3DVERTEXELEMENT9>& elements) const;

  Read last_;
  std::vector<D3DVERTEXELEMENT9> elements_;  // the last draw's declaration
  std::uint64_t number_ = 0;
};

}  // namespace platform::d3d9
