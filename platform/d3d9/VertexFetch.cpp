/*
 * Turns the raw bytes of the vertex streams into four floats per element, laid out vertex after
 * vertex in the draw call. fetchVertices chooses which vertices to read and renumbers the indices
 * to match their places in the new array. For each of them readVertex finds and bounds-checks
 * every element, and decodeElement widens it to floats. When an element lies outside its stream
 * the fetch returns false and leaves the call partly filled, so its vertices and indices must not
 * be used then.
 */
#include "platform/d3d9/VertexFetch.h"

#include <algorithm>
#include <cstring>

#include <platform/d3d9/HalfFloat.h>
#include <platform/d3d9/VertexDeclaration.h>

namespace platform::d3d9 {
namespace {

// Copies through memcpy because a stream's offset and stride need not align the value for T. The
// index counts values of T, not bytes.
template <class T>
T load(const std::uint8_t* source, int index) {
  T value;
  std::memcpy(&value, source + index * sizeof(T), sizeof(T));
  return value;
}

// Signed types reach one step further below zero than above it: -32768 / 32767 is just under -1,
// so it is raised to -1, the same result as for -32767.
float snorm(std::int32_t value, float max) {
  return std::max(-1.0f, static_cast<float>(value) / max);
}

// Which record of its stream an element of vertex `vertex` comes from.
std::size_t recordOf(const StreamInput& stream, UINT vertex, UINT instance) {
  if (stream.frequency & D3DSTREAMSOURCE_INSTANCEDATA) {
    // The mask strips the two flag bits and leaves the divider, and a divider of 0 counts as 1 to
    // avoid dividing by zero. With a divider of 3, instance 7 reads record 2.
    const UINT divider = std::max<UINT>(1, stream.frequency & 0x3FFFFFFF);
    return instance / divider;
  }
  return vertex;
}

bool readVertex(const std::vector<D3DVERTEXELEMENT9>& elements, const StreamInputs& streams,
                UINT vertex, UINT instance, float* out) {
  for (const D3DVERTEXELEMENT9& e : elements) {
    const StreamInput& stream = streams[e.Stream];
    // Record 5 of a stream with stride 32 and an element at offset 12 starts at byte 5 * 32 + 12 =
    // 172.
    const std::size_t start =
        recordOf(stream, vertex, instance) * stream.stride + static_cast<std::size_t>(e.Offset);
    // Checked before decodeElement, which does no bounds checks of its own. Three floats at byte
    // 172 need a stream of at least 184 bytes.
    if (!stream.bytes || start + declTypeSize(e.Type) > stream.size) {
      return false;
    }
    decodeElement(e.Type, stream.bytes + start, out);
    out += 4;
  }
  return true;
}

}  // namespace

void decodeElement(BYTE type, const std::uint8_t* s, float out[4]) {
  // Components the type does not store keep 0, 0, 0, 1, so a three-float position comes out with w
  // = 1 and can go straight through a 4 x 4 matrix.
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  switch (type) {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_FLOAT3:
    case D3DDECLTYPE_FLOAT4:
      // The four float types have consecutive values, so the difference gives the number of
      // floats: FLOAT3 copies 4 * 3 = 12 bytes.
      std::memcpy(out, s, 4 * (type - D3DDECLTYPE_FLOAT1 + 1));
      break;
    case D3DDECLTYPE_D3DCOLOR: {
      // The word holds alpha in its top byte, then red, green and blue. 0x80FF0000 becomes 1, 0, 0
      // and about 0.502 in RGBA order.
      const auto argb = load<std::uint32_t>(s, 0);
      out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
      out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
      out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
      out[3] = static_cast<float>(argb >> 24) / 255.0f;
      break;
    }
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
      for (int i = 0; i < 4; ++i) {
        // Plain UBYTE4 keeps its whole numbers, so 200 stays 200.0. The N form maps 0..255 to
        // 0..1.
        out[i] = type == D3DDECLTYPE_UBYTE4 ? s[i] : static_cast<float>(s[i]) / 255.0f;
      }
      break;
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_SHORT4N: {
      const int n = (type == D3DDECLTYPE_SHORT2 || type == D3DDECLTYPE_SHORT2N) ? 2 : 4;
      const bool normalized = type == D3DDECLTYPE_SHORT2N || type == D3DDECLTYPE_SHORT4N;
      for (int i = 0; i < n; ++i) {
        const auto v = load<std::int16_t>(s, i);
        out[i] = normalized ? snorm(v, 32767.0f) : static_cast<float>(v);
      }
      break;
    }
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_USHORT4N: {
      const int n = type == D3DDECLTYPE_USHORT2N ? 2 : 4;
      for (int i = 0; i < n; ++i) {
        out[i] = static_cast<float>(load<std::uint16_t>(s, i)) / 65535.0f;
      }
      break;
    }
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N: {
      const auto packed = load<std::uint32_t>(s, 0);
      for (int i = 0; i < 3; ++i) {
        // Three fields of 10 bits, lowest first; the top two bits are ignored. For DEC3N, bit
        // 0x200 is the sign: 0x3FF becomes 1023 - 1024 = -1, and 0x200 becomes -512, which snorm
        // limits to -1.
        const std::uint32_t raw = (packed >> (10 * i)) & 0x3FF;
        out[i] = type == D3DDECLTYPE_UDEC3
                     ? static_cast<float>(raw)
                     : snorm(static_cast<std::int32_t>(raw) - ((raw & 0x200) ? 0x400 : 0), 511.0f);
      }
      break;
    }
    case D3DDECLTYPE_FLOAT16_2:
    case D3DDECLTYPE_FLOAT16_4: {
      const int n = type == D3DDECLTYPE_FLOAT16_2 ? 2 : 4;
      for (int i = 0; i < n; ++i) {
        out[i] = halfToFloat(load<std::uint16_t>(s, i));
      }
      break;
    }
    default:
      break;
  }
}

// The result is a position in elements, and the element's floats start at 4 times that position
// within each vertex. The first match wins, and -1 means there is none.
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
                   DrawCall& call) {
  VertexArray& vertices = call.vertices;
  vertices.elements = elements;
  const std::size_t floats = elements.size() * 4;
  // Reads n vertices, the i-th being vertex number(i), into the array in
  // that order.
  const auto read = [&](std::size_t n, auto number) {
    vertices.count = static_cast<UINT>(n);
    vertices.data.resize(n * floats);  // every float is written below
    float* out = vertices.data.data();
    for (std::size_t i = 0; i < n; ++i, out += floats) {
      if (!readVertex(elements, streams, number(i), call.instance, out)) {
        return false;
      }
    }
    return true;
  };
  // Stays empty for a draw without indices, whose vertices are stored in drawing order.
  call.indices.clear();
  // Only this path uses first and count. With indices, their values alone decide which vertices
  // are read.
  if (indices.empty()) {
    return read(count, [first](std::size_t i) { return first + static_cast<UINT>(i); });
  }
  const auto [low, high] = std::minmax_element(indices.begin(), indices.end());
  const std::uint32_t lowest = *low;
  // Widened before the subtraction and the + 1, so that indices from 0 to 0xFFFFFFFF do not wrap
  // round to a span of 0 where size_t has 64 bits.
  const std::size_t span = static_cast<std::size_t>(*high) - lowest + 1;
  // Six indices within 100..103 span 4, well under 24, and 100 becomes 0. Indices 0, 5 and 1000
  // span 1001, over 12, and go the sparse way. Unused vertices in a dense span lie below the
  // highest index, so reading them cannot fail where that one succeeds.
  if (span <= 4 * indices.size()) {
    // Dense (a mesh range, a run of sprites): read the span in order.
    call.indices.resize(indices.size());
    std::transform(indices.begin(), indices.end(), call.indices.begin(),
                   [lowest](std::uint32_t index) { return index - lowest; });
    return read(span, [lowest](std::size_t i) { return lowest + static_cast<UINT>(i); });
  }
  // Sparse: read each vertex used once.
  std::vector<std::uint32_t> numbers = indices;
  // Sorted without duplicates, the list is both the reading order and the lookup table. Indices 7,
  // 900, 7 give the list 7, 900 and become 0, 1, 0.
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  call.indices.resize(indices.size());
  std::transform(indices.begin(), indices.end(), call.indices.begin(), [&](std::uint32_t index) {
    return static_cast<std::uint32_t>(std::lower_bound(numbers.begin(), numbers.end(), index) -
                                      numbers.begin());
  });
  return read(numbers.size(), [&numbers](std::size_t i) { return numbers[i]; });
}

}  // namespace platform::d3d9
