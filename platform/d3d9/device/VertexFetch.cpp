#include "platform/d3d9/device/VertexFetch.h"

#include <algorithm>
#include <array>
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

// Decodes element values of vertex type `Type` for `n` vertices, the j-th
// being vertex number(from + j) `step` bytes a vertex from `first`, into
// every `floats`-th float from `out`.
template <BYTE Type, class Number>
void decodeRun(const std::uint8_t* first, std::size_t step, const Number& number, std::size_t from,
               std::size_t n, float* out, std::size_t floats) {
  for (std::size_t j = 0; j < n; ++j, out += floats) {
    decodeAs<Type>(first + static_cast<std::size_t>(number(from + j)) * step, out);
  }
}

// How the fetch reads one element of the declaration, worked out once per
// draw (readerOf sets every member): its type's decoders and where its
// stream holds it.
template <class Number>
struct ElementReader {
  const std::uint8_t* first;  // the element of the stream's first record
  std::size_t stride;
  // Instances per record of an instanced stream, whose record every vertex
  // of an instance reads; 0 for a stream of vertex data.
  UINT divisor;
  void (*run)(const std::uint8_t*, std::size_t, const Number&, std::size_t, std::size_t, float*,
              std::size_t);
  void (*one)(const std::uint8_t*, float*);

  // The element of n vertices of `instance`, the j-th being vertex
  // number(from + j), into every `floats`-th float from `out`.
  void read(const Number& number, UINT instance, std::size_t from, std::size_t n, float* out,
            std::size_t floats) const {
    if (divisor == 0) {
      run(first, stride, number, from, n, out, floats);
      return;
    }
    // Decoded once, then given to every vertex.
    float value[4];
    one(first + static_cast<std::size_t>(divisor == 1 ? instance : instance / divisor) * stride,
        value);
    for (std::size_t j = 0; j < n; ++j, out += floats) {
      std::memcpy(out, value, sizeof(value));
    }
  }
};

// The reader of element `e`, or false when the draw would read outside its
// stream: vertex data up to vertex `highest`, instance data up to the
// record of instance `lastInstance` (the furthest any instance reads).
template <class Number>
bool readerOf(const D3DVERTEXELEMENT9& e, const StreamInput& stream, UINT highest,
              UINT lastInstance, ElementReader<Number>& reader) {
  const bool instanced = (stream.frequency & D3DSTREAMSOURCE_INSTANCEDATA) != 0;
  reader.divisor = instanced ? std::max<UINT>(1, stream.frequency & 0x3FFFFFFF) : 0;
  const std::size_t last = instanced ? lastInstance / reader.divisor : highest;
  if (!stream.bytes || last * stream.stride + e.Offset + declTypeSize(e.Type) > stream.size) {
    return false;
  }
  reader.first = stream.bytes + e.Offset;
  reader.stride = stream.stride;
  withDeclType(e.Type, [&reader](auto type) {
    reader.run = &decodeRun<decltype(type)::value, Number>;
    reader.one = &decodeAs<decltype(type)::value>;
  });
  return true;
}

// Asks for the cache lines of `floats` floats from `out` to be written:
// the array was drawn from long ago, its lines are far, and the reads of an
// instance's vertices wait on them less when asked for an instance ahead.
void prefetchForWriting(float* out, std::size_t floats) {
  constexpr std::size_t kLineFloats = 16;
  for (std::size_t f = 0; f < floats; f += kLineFloats) {
    __builtin_prefetch(out + f, 1, 3);
  }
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
    using Number = decltype(number);
    const std::size_t total = n * instances;
    std::array<ElementReader<Number>, MAXD3DDECLLENGTH> readers;
    for (std::size_t e = 0; e < elements.size() && total > 0; ++e) {
      if (!readerOf(elements[e], streams[elements[e].Stream], highest,
                    call.instance + (instances - 1), readers[e])) {
        return false;
      }
    }
    vertices.count = static_cast<UINT>(total);
    vertices.data.resize(total * floats);  // every float is written below
    call.instanceVertices = instances > 1 ? static_cast<UINT>(n) : 0;
    const std::size_t size = vertexBlock(total, call.primitiveCount);
    const auto blocks = static_cast<int>((total + size - 1) / size);
    parallelFor(blocks, total > kParallelFetch, [&](int block) {
      const std::size_t from = static_cast<std::size_t>(block) * size;
      const std::size_t to = std::min(from + size, total);
      // The instance and vertex at `at`, one after the other.
      auto instance = static_cast<UINT>(from / n);
      std::size_t i = from % n;
      for (std::size_t at = from; at < to; ++instance, i = 0) {
        const std::size_t m = std::min(n - i, to - at);
        float* out = vertices.data.data() + at * floats;
        prefetchForWriting(out + m * floats, std::min(n, to - at - m) * floats);
        for (std::size_t e = 0; e < elements.size(); ++e) {
          readers[e].read(number, call.instance + instance, i, m, out + 4 * e, floats);
        }
        at += m;
      }
    });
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
