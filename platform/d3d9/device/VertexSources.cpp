#include "platform/d3d9/device/VertexSources.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <platform/d3d9/state/Buffer.h>
#include <platform/d3d9/state/VertexDeclaration.h>

namespace platform::d3d9 {

std::uint64_t VertexSources::numberOf(const DeviceState& state, D3DPRIMITIVETYPE type,
                                      INT baseVertexIndex, UINT startIndex, UINT primitiveCount) {
  const VertexDeclaration* declaration = state.declaration.get();
  Read read;
  read.indices = state.indices ? state.indices->version() : 0;
  read.type = type;
  read.baseVertexIndex = baseVertexIndex;
  read.startIndex = startIndex;
  read.primitiveCount = primitiveCount;
  for (std::uint32_t used = declaration ? declaration->streams() : 0; used; used &= used - 1) {
    const auto s = static_cast<std::size_t>(std::countr_zero(used));
    const StreamSource& source = state.streams[s];
    read.streams[s] = {source.buffer ? source.buffer->version() : 0, source.offset, source.stride,
                       source.frequency};
  }
  // A declaration made where a dropped one was is told apart by its elements.
  const std::vector<D3DVERTEXELEMENT9> none;
  const std::vector<D3DVERTEXELEMENT9>& elements = declaration ? declaration->elements() : none;
  if (number_ == 0 || !(read == last_) || !sameElements(elements)) {
    ++number_;
    last_ = read;
    elements_ = elements;
  }
  return number_;
}

bool VertexSources::sameElements(const std::vector<D3DVERTEXELEMENT9>& elements) const {
  return std::equal(elements.begin(), elements.end(), elements_.begin(), elements_.end(),
                    [](const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
                      return std::memcmp(&a, &b, sizeof(a)) == 0;
                    });
}

}  // namespace platform::d3d9
