#pragma once
// Texture sampling for one stage: the sampler states of a draw compiled
// into a SamplerSetup, level and filter choice from the texel footprint,
// and sampling of a run of pixels at once.
//
// Texel centres sit at (i + 0.5) / width. Coordinates are taken to 8
// fraction bits of a texel before addressing: point sampling takes the
// texel the position falls in, linear sampling blends the 2x2 texels
// around it with 8-bit weights, first down each column, then across
// (PixelMath.h's lerp8). A position exactly on a texel centre therefore
// reads that texel unchanged with either filter.

#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/sampling/TextureCache.h>
#include <platform/d3d9/state/DeviceState.h>

namespace platform::d3d9 {

// Pixels the span renderer and the sampler handle in one go.
constexpr int kSpanChunk = 128;

enum class Filter : std::uint8_t { Point, Linear };

struct SamplerSetup {
  const TexelChain* chain = nullptr;  // null or no levels: the stage reads opaque white
  // Float texels (TextureCache.h) where a shading routine asked for them
  // and 32-bit words would lose precision, and always for cube textures:
  // face f of a cube, face 0 otherwise. Where set, `chain` is not.
  std::array<const FloatChain*, 6> floats{};
  bool cube = false;
  int width = 0;  // level 0's size
  int height = 0;
  int firstLevel = 0;  // most detailed level allowed
  int lastLevel = 0;
  DWORD addressU = D3DTADDRESS_WRAP;
  DWORD addressV = D3DTADDRESS_WRAP;
  Filter mag = Filter::Point;
  Filter min = Filter::Point;
  DWORD mip = D3DTEXF_NONE;  // NONE, POINT or LINEAR
  float lodBias = 0.0f;
  std::uint32_t border = 0;
  std::uint32_t alphaOr = 0;
  // The chain's cells for this addressing, by level (prepareCells); null:
  // none.
  const std::vector<TexelCells>* cells = nullptr;
  // The chain's visible columns, by level (prepareVisibleColumns); null:
  // none.
  const std::vector<const VisibleColumns*>* visible = nullptr;
  // The chain's visible outlines, by level, where it has visible columns.
  const std::vector<VisibleOutline>* outlines = nullptr;

  bool hasTexels() const { return chain && !chain->levels.empty(); }
  bool hasFloats() const { return floats[0] && !floats[0]->levels.empty(); }
  const TexelLevel& level(int index) const {
    return chain->levels[static_cast<std::size_t>(index)];
  }
  // Whether every pixel reads the same level with the same filter,
  // whatever its footprint: one level to read (no mip filter, or one
  // level allowed) and one filter for growing and shrinking.
  bool readsOneLevel() const {
    return (mip == D3DTEXF_NONE || firstLevel >= lastLevel) && min == mag;
  }
  // Whether the texel footprint can change what is read.
  bool needsLod() const { return hasTexels() && !readsOneLevel(); }
};

// The states of sampler `slot` and its texture, with texels from `cache`;
// `floats`: as float texels where that keeps what the format holds.
SamplerSetup prepareSampler(const DeviceState& state, UINT slot, const TextureView& texture,
                            TextureCache& cache, bool floats = false);

// Gives a sampler that may filter linearly, with addressing the fused
// kernels take, the cells of its texture (TexelCells.h), through which
// they then sample: the same texels, fetched faster.
void prepareCells(SamplerSetup& sampler, const TextureView& texture, TextureCache& cache);

// Gives a sampler whose texels carry their own alpha the visible columns
// of its texture's rows (VisibleColumns.h) and its levels' outlines
// (VisibleOutline.h), by which sprites blended over the target skip what
// they would leave as it is.
void prepareVisibleColumns(SamplerSetup& sampler, const TextureView& texture, TextureCache& cache);

// What one pixel (or a run of them) reads: a level with a filter, blended
// with the next level by `frac` / 256 when `next` is not -1.
struct LodChoice {
  Filter filter = Filter::Point;
  int level = 0;
  int next = -1;
  std::uint32_t frac = 0;

  bool operator==(const LodChoice&) const = default;
};

// log2 of the larger side of the pixel's footprint in level-0 texels, plus
// the bias, from the derivatives of the normalised coordinates.
float footprintLod(const SamplerSetup& sampler, float dudx, float dvdx, float dudy, float dvdy);
LodChoice chooseLod(const SamplerSetup& sampler, float lod);
// The choice for `lod` as one word (RasterKernels.h's kLodShrinks), and
// the choice a word stands for: chooseLod(s, lod) is
// lodChoice(s, lodCode(s, lod)).
std::int32_t lodCode(const SamplerSetup& sampler, float lod);
LodChoice lodChoice(const SamplerSetup& sampler, std::int32_t code);
// The sampler's side of choosing levels in the kernels; the derivatives
// are the caller's.
LodSetup lodSetup(const SamplerSetup& sampler);

// Samples `count` (<= kSpanChunk) pixels at normalised coordinates.
void sampleRun(const SamplerSetup& sampler, const LodChoice& choice, const float* u, const float* v,
               int count, std::uint32_t* out);

// Level `index` as the fused kernels (RasterKernels.h) read it; false
// when its addressing is not theirs (they clamp, and wrap power-of-two
// sides only) or its sides or pitch reach 32768.
bool fusedLevel(const SamplerSetup& sampler, int index, LevelView& out);

// The texel index that index `i` addresses along a side of `size` texels;
// -1 for the border colour.
inline int addressTexel(DWORD mode, int i, int size) {
  const auto wrap = [](int j, int n) {
    if ((n & (n - 1)) == 0) {
      return j & (n - 1);
    }
    const int m = j % n;
    return m < 0 ? m + n : m;
  };
  switch (mode) {
    case D3DTADDRESS_CLAMP:
      return i < 0 ? 0 : (i >= size ? size - 1 : i);
    case D3DTADDRESS_BORDER:
      return (i < 0 || i >= size) ? -1 : i;
    case D3DTADDRESS_MIRROR: {
      const int m = wrap(i, 2 * size);
      return m < size ? m : 2 * size - 1 - m;
    }
    case D3DTADDRESS_MIRRORONCE: {
      const int j = i < 0 ? -i - 1 : i;
      return j < size ? j : size - 1;
    }
    default:
      return wrap(i, size);
  }
}

// The taps of `count` columns from `left` whose coordinate is
// origin + step * (column - ref), on a side of `size` texels, as the
// sampler would read them; the border colour's taps get `borderSlot`.
void columnTaps(DWORD mode, Filter filter, int size, float origin, float step, float ref, int left,
                int count, int borderSlot, std::int32_t* first, std::int32_t* second,
                std::uint32_t* weight);

// The texel a coordinate in texels of a level falls in for point sampling,
// and the left texel and weight of the right one for linear sampling.
inline int pointTexel(std::int32_t fixed8) {
  return fixed8 >> 8;
}
inline void linearTaps(std::int32_t fixed8, int& first, std::uint32_t& weight) {
  const std::int32_t shifted = fixed8 - 128;
  first = shifted >> 8;
  weight = static_cast<std::uint32_t>(shifted & 255);
}

}  // namespace platform::d3d9
