#include "platform/d3d9/device/VertexFetch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <type_traits>
#include <utility>

#include <platform/d3d9/formats/HalfFloat.h>
#include <platform/d3d9/rasterizer/ParallelFor.h>
#include <platform/d3d9/rasterizer/VertexProcessor.h>
#include <platform/d3d9/state/VertexDeclaration.h>

namespace platform::d3d9 {
namespace {

// Reading the elements of 2048 vertices takes tens of microseconds, far
// longer than handing them to a thread that waits for work; a draw of no
// more is read on the calling thread alone. Threads read the blocks the
// vertex stage transforms (vertexBlock), so that each finds its block in
// its own cache there.
constexpr std::size_t kParallelFetch = 2048;

template <class T>
T load(const std::uint8_t* source, int index) {
  T value;
  std::memcpy(&value, source + index * sizeof(T), sizeof(T));
  return value;
}

// b / 255 for every byte b, the very floats of the division, which a
// colour would otherwise pay four times per vertex.
constexpr std::array<float, 256> kUnitBytes = [] {
  std::array<float, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    table[b] = static_cast<float>(b) / 255.0f;
  }
  return table;
}();

float snorm(std::int32_t value, float max) {
  return std::max(-1.0f, static_cast<float>(value) / max);
}

// One element of declaration type `Type` read into four floats.
template <BYTE Type>
void decodeAs(const std::uint8_t* s, float out[4]) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  if constexpr (Type <= D3DDECLTYPE_FLOAT4) {
    std::memcpy(out, s, 4 * (Type - D3DDECLTYPE_FLOAT1 + 1));
  } else if constexpr (Type == D3DDECLTYPE_D3DCOLOR) {
    const auto argb = load<std::uint32_t>(s, 0);
    out[0] = kUnitBytes[(argb >> 16) & 0xFF];
    out[1] = kUnitBytes[(argb >> 8) & 0xFF];
    out[2] = kUnitBytes[argb & 0xFF];
    out[3] = kUnitBytes[argb >> 24];
  } else if constexpr (Type == D3DDECLTYPE_UBYTE4 || Type == D3DDECLTYPE_UBYTE4N) {
    for (int i = 0; i < 4; ++i) {
      out[i] = Type == D3DDECLTYPE_UBYTE4 ? s[i] : kUnitBytes[s[i]];
    }
  } else if constexpr (Type == D3DDECLTYPE_SHORT2 || Type == D3DDECLTYPE_SHORT4 ||
                       Type == D3DDECLTYPE_SHORT2N || Type == D3DDECLTYPE_SHORT4N) {
    const int n = (Type == D3DDECLTYPE_SHORT2 || Type == D3DDECLTYPE_SHORT2N) ? 2 : 4;
    const bool normalized = Type == D3DDECLTYPE_SHORT2N || Type == D3DDECLTYPE_SHORT4N;
    for (int i = 0; i < n; ++i) {
      const auto v = load<std::int16_t>(s, i);
      out[i] = normalized ? snorm(v, 32767.0f) : static_cast<float>(v);
    }
  } else if constexpr (Type == D3DDECLTYPE_USHORT2N || Type == D3DDECLTYPE_USHORT4N) {
    const int n = Type == D3DDECLTYPE_USHORT2N ? 2 : 4;
    for (int i = 0; i < n; ++i) {
      out[i] = static_cast<float>(load<std::uint16_t>(s, i)) / 65535.0f;
    }
  } else if constexpr (Type == D3DDECLTYPE_UDEC3 || Type == D3DDECLTYPE_DEC3N) {
    const auto packed = load<std::uint32_t>(s, 0);
    for (int i = 0; i < 3; ++i) {
      const std::uint32_t raw = (packed >> (10 * i)) & 0x3FF;
      out[i] = Type == D3DDECLTYPE_UDEC3
                   ? static_cast<float>(raw)
                   : snorm(static_cast<std::int32_t>(raw) - ((raw & 0x200) ? 0x400 : 0), 511.0f);
    }
  } else if constexpr (Type == D3DDECLTYPE_FLOAT16_2 || Type == D3DDECLTYPE_FLOAT16_4) {
    const int n = Type == D3DDECLTYPE_FLOAT16_2 ? 2 : 4;
    for (int i = 0; i < n; ++i) {
      out[i] = halfToFloat(load<std::uint16_t>(s, i));
    }
  }
}

// Calls f with `type` as a constant (std::integral_constant), so that the
// loop f runs decodes one type without asking which at every vertex.
// Types that do not exist are handed over as UNUSED, which reads nothing.
template <class F, BYTE... Types>
void withDeclType(BYTE type, F&& f, std::integer_sequence<BYTE, Types...>) {
  const bool known = ((type == Types && (f(std::integral_constant<BYTE, Types>{}), true)) || ...);
  if (!known) {
    f(std::integral_constant<BYTE, D3DDECLTYPE_UNUSED>{});
  }
}

template <class F>
void withDeclType(BYTE type, F&& f) {
  withDeclType(type, f, std::make_integer_sequence<BYTE, D3DDECLTYPE_UNUSED>{});
}

// Element `e` of n vertices, the i-th being vertex number(i), into every
// `floats`-th float from `out`; `highest` is the largest number(i). False
// when a read would leave the element's stream (nothing is read then).
template <class Number>
bool readElement(const D3DVERTEXELEMENT9& e, const StreamInput& stream, UINT instance,
                 std::size_t n, UINT highest, Number number, float* out, std::size_t floats) {
  // An instanced stream gives every vertex the instance's record.
  const bool instanced = (stream.frequency & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
  const std::size_t record =
      instanced ? instance / std::max<UINT>(1, stream.frequency & 0x3FFFFFFF) : highest;
  const std::size_t end = record * stream.stride + e.Offset + declTypeSize(e.Type);
  if (!stream.bytes || end > stream.size) {
    return false;
  }
  const std::uint8_t* first = stream.bytes + e.Offset;
  const std::size_t step = instanced ? 0 : stream.stride;
  if (instanced) {
    first += record * stream.stride;
  }
  withDeclType(e.Type, [&](auto type) {
    for (std::size_t i = 0; i < n; ++i, out += floats) {
      decodeAs<decltype(type)::value>(first + static_cast<std::size_t>(number(i)) * step, out);
    }
  });
  return true;
}

// Instances 1 .. instances - 1 of the call's indices, each pointing at its
// own `n` vertices.
void repeatIndices(UINT instances, std::size_t n, UninitializedVector<std::uint32_t>& indices) {
  const std::size_t m = indices.size();
  indices.resize(m * instances);
  for (UINT k = 1; k < instances; ++k) {
    const auto offset = static_cast<std::uint32_t>(k * n);
    std::transform(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(m),
                   indices.begin() + static_cast<std::ptrdiff_t>(k * m),
                   [offset](std::uint32_t index) { return index + offset; });
  }
}

}  // namespace

int VertexArray::find(BYTE usage, BYTE usageIndex) const {
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].Usage == usage && elements[i].UsageIndex == usageIndex) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool fetchVertices(const std::vector<D3DVERTEXELEMENT9>& elements, const StreamInputs& streams,
                   UINT first, UINT count, const std::vector<std::uint32_t>& indices,
                   DrawCall& call, UINT instances) {
  VertexArray& vertices = call.vertices;
  vertices.elements = elements;
  const std::size_t floats = elements.size() * 4;
  if (indices.empty()) {
    instances = 1;
  }
  // Reads n vertices of each instance, the i-th being vertex number(i),
  // into the array in that order, an element at a time; blocks of the
  // array (which may span instances) on the worker threads side by side.
  const auto read = [&](std::size_t n, UINT highest, auto number) {
    const std::size_t total = n * instances;
    vertices.count = static_cast<UINT>(total);
    vertices.data.resize(total * floats);  // every float is written below
    call.instanceVertices = instances > 1 ? static_cast<UINT>(n) : 0;
    const std::size_t size = vertexBlock(total, call.primitiveCount);
    const auto blocks = static_cast<int>((total + size - 1) / size);
    std::atomic<bool> inside{true};
    parallelFor(blocks, total > kParallelFetch, [&](int block) {
      const std::size_t from = static_cast<std::size_t>(block) * size;
      const std::size_t to = std::min(from + size, total);
      for (std::size_t at = from; at < to && inside.load(std::memory_order_relaxed);) {
        const std::size_t k = at / n;
        const std::size_t i = at % n;
        const std::size_t m = std::min(n - i, to - at);
        float* out = vertices.data.data() + at * floats;
        const auto shifted = [&number, i](std::size_t j) { return number(i + j); };
        for (std::size_t e = 0; e < elements.size(); ++e) {
          if (!readElement(elements[e], streams[elements[e].Stream],
                           call.instance + static_cast<UINT>(k), m, highest, shifted, out + 4 * e,
                           floats)) {
            inside.store(false, std::memory_order_relaxed);
            return;
          }
        }
        at += m;
      }
    });
    if (!inside.load(std::memory_order_relaxed)) {
      return false;
    }
    repeatIndices(instances, n, call.indices);
    return true;
  };
  call.indices.clear();
  if (indices.empty()) {
    // Vertex numbers are 32 bits: a range past the last one wraps round to 0.
    const UINT last = first + (count - 1);
    return read(count, last < first ? 0xFFFFFFFFu : last,
                [first](std::size_t i) { return first + static_cast<UINT>(i); });
  }
  const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
  const std::uint32_t lowest = *low;
  const std::size_t span = static_cast<std::size_t>(*high) - lowest + 1;
  if (span <= 4 * indices.size()) {
    // Dense (a mesh range, a run of sprites): read the span in order.
    call.indices.resize(indices.size());
    std::transform(indices.begin(), indices.end(), call.indices.begin(),
                   [lowest](std::uint32_t index) { return index - lowest; });
    return read(span, *high, [lowest](std::size_t i) { return lowest + static_cast<UINT>(i); });
  }
  // Sparse: read each vertex used once.
  std::vector<std::uint32_t> numbers = indices;
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  call.indices.resize(indices.size());
  std::transform(indices.begin(), indices.end(), call.indices.begin(), [&](std::uint32_t index) {
    return static_cast<std::uint32_t>(std::lower_bound(numbers.begin(), numbers.end(), index) -
                                      numbers.begin());
  });
  return read(numbers.size(), numbers.back(), [&numbers](std::size_t i) { return numbers[i]; });
}

}  // namespace platform::d3d9
