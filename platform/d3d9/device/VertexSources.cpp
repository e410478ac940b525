/*
 * Decides whether an indexed draw reads the same data as the one before it by comparing versions,
 * layout and draw arguments with a remembered copy, never the buffers' contents. Each call
 * overwrites that copy while comparing, so calls must come in draw order and only consecutive
 * draws can share a number.
 */
#include "platform/d3d9/device/VertexSources.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include <platform/d3d9/state/Buffer.h>
#include <platform/d3d9/state/VertexDeclaration.h>

namespace platform::d3d9 {

namespace {

// Stores `value` in `kept`; whether it was there already.
template <typename T>
bool keep(T& kept, const T& value) {
  const bool same = kept == value;
  kept = value;
  return same;
}

}  // namespace

std::uint64_t VertexSources::numberOf(const DeviceState& state, D3DPRIMITIVETYPE type,
                                      INT baseVertexIndex, UINT startIndex, UINT primitiveCount) {
  const VertexDeclaration* declaration = state.declaration.get();
  const std::uint32_t used = declaration ? declaration->streams() : 0;
  // Every field is stored, so `&` and not `&&`.
  bool same = keep(last_.used, used) &
              keep(last_.indices, state.indices ? state.indices->version() : 0) &
              keep(last_.type, type) & keep(last_.baseVertexIndex, baseVertexIndex) &
              keep(last_.startIndex, startIndex) & keep(last_.primitiveCount, primitiveCount);
  // Clearing the lowest set bit each round visits just the used streams: 0b101 gives stream 0,
  // then 2.
  for (std::uint32_t left = used; left; left &= left - 1) {
    const auto s = static_cast<std::size_t>(std::countr_zero(left));
    const StreamSource& source = state.streams[s];
    same &= keep(last_.streams[s], {source.buffer ? source.buffer->version() : 0, source.offset,
                                    source.stride, source.frequency});
  }
  // A declaration made where a dropped one was is told apart by its elements.
  const std::vector<D3DVERTEXELEMENT9> none;
  const std::vector<D3DVERTEXELEMENT9>& elements = declaration ? declaration->elements() : none;
  // A zero number means nothing was counted yet, so even a first draw equal to the default record
  // gets 1.
  if (number_ == 0 || !same || !sameElements(elements)) {
    ++number_;
    elements_ = elements;
  }
  return number_;
}

bool VertexSources::sameElements(const std::vector<D3DVERTEXELEMENT9>& elements) const {
  // The four-iterator form compares lengths too, so a declaration that merely begins like the
  // other differs.
  return std::equal(elements.begin(), elements.end(), elements_.begin(), elements_.end(),
                    [](const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
                      return std::memcmp(&a, &b, sizeof(a)) == 0;
                    });
}

}  // namespace platform::d3d9
