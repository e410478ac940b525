/*
 * Turns sampler states and a texture into a SamplerSetup, chooses mip levels from a pixel's
 * footprint, and reads runs of 32-bit texels. prepareSampler runs first, since the rest relies on
 * the sizes, filters and level range it sets. footprintLod gives a level of detail, lodCode packs
 * it into a word, lodChoice unpacks that, and sampleRun reads the one or two levels named. A level
 * that fusedLevel accepts goes straight to a kernel; otherwise each axis is addressed separately
 * and combined into texel offsets. Runs pass through stack arrays of kSpanChunk entries, so a
 * longer run must be split by the caller.
 */
#include "platform/d3d9/sampling/Sampler.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>

namespace platform::d3d9 {
namespace {

// combine writes one offset per pixel into each corner array of BilinearTaps, so those arrays must
// hold a whole chunk.
static_assert(kSpanChunk == sizeof(BilinearTaps::topLeft) / sizeof(std::int32_t));

Filter filterOf(DWORD value) {
  // Anisotropic and the other smooth filters take the linear one.
  return value == D3DTEXF_POINT || value == D3DTEXF_NONE ? Filter::Point : Filter::Linear;
}

// Unlike filterOf, this keeps "none" and "point" apart: lodCode stays at the first level for one
// and rounds to the nearest level for the other.
DWORD mipOf(DWORD value) {
  if (value == D3DTEXF_NONE || value == D3DTEXF_POINT) {
    return value;
  }
  return D3DTEXF_LINEAR;
}

// The mask also handles negative indices: -1 & 7 is 7. On other sizes % keeps the sign, so -1 % 6
// is -1 and adding 6 gives texel 5.
int wrap(int i, int size) {
  if ((size & (size - 1)) == 0) {
    return i & (size - 1);
  }
  const int m = i % size;
  return m < 0 ? m + size : m;
}

// Calls f with the addressing function of `mode` for a side of `size`,
// so that the loops inside f are compiled once per mode, without a switch
// per texel.
template <class F>
void withAddressing(DWORD mode, int size, F f) {
  switch (mode) {
    case D3DTADDRESS_CLAMP:
      return f([size](int i) { return std::clamp(i, 0, size - 1); });
    case D3DTADDRESS_MIRROR:
    case D3DTADDRESS_BORDER:
    case D3DTADDRESS_MIRRORONCE:
      return f([mode, size](int i) { return addressTexel(mode, i, size); });
    // Wrapping, and with it every mode value not named above. The power-of-two test is made once
    // here instead of per texel.
    default:
      if ((size & (size - 1)) == 0) {
        return f([mask = size - 1](int i) { return i & mask; });
      }
      return f([size](int i) { return wrap(i, size); });
  }
}

// Point sampling along one axis: texel indices, -1 for the border.
void pointAxis(DWORD mode, const float* coords, int count, int size, int* out) {
  const float scale = static_cast<float>(size);
  withAddressing(mode, size, [&](auto address) {
    for (int i = 0; i < count; ++i) {
      out[i] = address(pointTexel(toFixed(coords[i] * scale, 8)));
    }
  });
}

// Weights are in 256ths and belong to the second texel; the first gets the rest. Only the entries
// of the current run are written.
struct Taps {
  int first[kSpanChunk];
  int second[kSpanChunk];
  std::uint32_t weight[kSpanChunk];
};

// Linear sampling along one axis: the two texels and the weight of the
// second.
void linearAxis(DWORD mode, const float* coords, int count, int size, Taps& taps) {
  const float scale = static_cast<float>(size);
  withAddressing(mode, size, [&](auto address) {
    for (int i = 0; i < count; ++i) {
      int first = 0;
      linearTaps(toFixed(coords[i] * scale, 8), first, taps.weight[i]);
      // Each neighbour is addressed by itself, after the split. At the right edge of an 8-texel
      // side, texels 7 and 8 become 7 and 0 when wrapping, 7 and 7 when clamping.
      taps.first[i] = address(first);
      taps.second[i] = address(first + 1);
    }
  });
}

// Offsets into a level from addressed columns and rows; -1 where either
// is the border.
void combine(const int* columns, const int* rows, int count, int pitch, std::int32_t* out) {
  // The signs must be tested before the multiplication: column -1 in row 2 with a pitch of 8 would
  // give offset 15, a real texel of row 1.
  for (int i = 0; i < count; ++i) {
    out[i] = (columns[i] < 0 || rows[i] < 0) ? -1 : rows[i] * pitch + columns[i];
  }
}

// One axis in border mode is enough, since combine marks the whole offset -1 if either index is.
bool anyBorder(const SamplerSetup& s) {
  return s.addressU == D3DTADDRESS_BORDER || s.addressV == D3DTADDRESS_BORDER;
}

void samplePoint(const SamplerSetup& s, const TexelLevel& level, const float* u, const float* v,
                 int count, std::uint32_t* out) {
  int columns[kSpanChunk];
  int rows[kSpanChunk];
  pointAxis(s.addressU, u, count, level.width, columns);
  pointAxis(s.addressV, v, count, level.height, rows);
  std::int32_t offsets[kSpanChunk];
  combine(columns, rows, count, level.pitch, offsets);
  rasterKernels().gather(level.texels, offsets, count, s.alphaOr, s.border, out);
}

void sampleLinear(const SamplerSetup& s, const TexelLevel& level, const float* u, const float* v,
                  int count, std::uint32_t* out) {
  Taps columns;
  Taps rows;
  linearAxis(s.addressU, u, count, level.width, columns);
  linearAxis(s.addressV, v, count, level.height, rows);
  BilinearTaps taps;
  combine(columns.first, rows.first, count, level.pitch, taps.topLeft);
  combine(columns.second, rows.first, count, level.pitch, taps.topRight);
  combine(columns.first, rows.second, count, level.pitch, taps.bottomLeft);
  combine(columns.second, rows.second, count, level.pitch, taps.bottomRight);
  // These point into the local Taps, so columns and rows must stay alive until the kernel returns.
  taps.across = columns.weight;
  taps.down = rows.weight;
  rasterKernels().bilinear(level.texels, taps, count, s.alphaOr, s.border, anyBorder(s), out);
}

// Clamping, and wrapping on a power-of-two side, go through the fused
// kernels; the other modes through taps.
bool fusedAddressing(DWORD mode, int size, bool& wrap) {
  if (mode == D3DTADDRESS_CLAMP) {
    wrap = false;
    return true;
  }
  const bool other =
      mode == D3DTADDRESS_MIRROR || mode == D3DTADDRESS_BORDER || mode == D3DTADDRESS_MIRRORONCE;
  // Set even when the answer is false, so callers may use wrap only after a true result.
  wrap = true;
  return !other && (size & (size - 1)) == 0;
}

void sampleLevel(const SamplerSetup& s, Filter filter, int index, const float* u, const float* v,
                 int count, std::uint32_t* out) {
  LevelView view;
  if (fusedLevel(s, index, view)) {
    const RasterKernels& k = rasterKernels();
    (filter == Filter::Point ? k.samplePoint : k.sampleBilinear)(view, u, v, count, out);
    return;
  }
  const TexelLevel& level = s.level(index);
  if (filter == Filter::Point) {
    samplePoint(s, level, u, v, count, out);
  } else {
    sampleLinear(s, level, u, v, count, out);
  }
}

}  // namespace

// Fills `out` before deciding, so the view counts only when the result is true. It borrows the
// level's texels, and the index must name an existing level.
bool fusedLevel(const SamplerSetup& s, int index, LevelView& out) {
  // The kernels multiply rows by the pitch in 16-bit lanes.
  constexpr int kLimit = 32768;
  const TexelLevel& level = s.level(index);
  out = {level.texels, level.width, level.height, level.pitch, s.alphaOr, false, false, {}};
  // Levels without an entry keep a null cell origin, and a reader such as FusedPixel::quad then
  // fetches the four texels separately.
  if (s.cells && static_cast<std::size_t>(index) < s.cells->size()) {
    out.cells = (*s.cells)[static_cast<std::size_t>(index)];
  }
  return level.width < kLimit && level.height < kLimit && level.pitch < kLimit &&
         fusedAddressing(s.addressU, level.width, out.wrapU) &&
         fusedAddressing(s.addressV, level.height, out.wrapV);
}

// Needs the filters, mip mode, alphaOr and sizes already in the setup. The wrap test uses the top
// level only: a power-of-two side stays one as it halves. The setup keeps a pointer to the cache's
// cells, not a copy.
void prepareCells(SamplerSetup& s, const TextureView& texture, TextureCache& cache) {
  bool wrapU = false;
  bool wrapV = false;
  if (s.hasTexels() && (s.mag == Filter::Linear || s.min == Filter::Linear) &&
      fusedAddressing(s.addressU, s.width, wrapU) && fusedAddressing(s.addressV, s.height, wrapV)) {
    s.cells = &cache.cells(texture, s.mip != D3DTEXF_NONE, wrapU, wrapV);
  }
}

// Skipped where alphaOr adds bits, because stored texels then differ from what a sample returns.
// prepareSampler does not call this, so a caller that wants the columns must.
void prepareVisibleColumns(SamplerSetup& s, const TextureView& texture, TextureCache& cache) {
  if (s.hasTexels() && s.alphaOr == 0) {
    s.visible = &cache.visibleColumns(texture, s.mip != D3DTEXF_NONE);
    s.outlines = &cache.visibleOutlines(texture, s.mip != D3DTEXF_NONE);
  }
}

// Taps for a row of pixels whose coordinate changes linearly. Each position is computed afresh
// from the pixel number, so rounding errors do not pile up along the run. With size 8, origin 0,
// step 0.125 and ref 0, pixel 3 lies at texel position 3.0. The three output arrays need `count`
// entries each.
void columnTaps(DWORD mode, Filter filter, int size, float origin, float step, float ref, int left,
                int count, int borderSlot, std::int32_t* first, std::int32_t* second,
                std::uint32_t* weight) {
  const float scale = static_cast<float>(size);
  withAddressing(mode, size, [&](auto address) {
    for (int i = 0; i < count; ++i) {
      const float coord = origin + step * (static_cast<float>(left + i) - ref);
      const std::int32_t fixed = toFixed(coord * scale, 8);
      int a = 0;
      int b = 0;
      if (filter == Filter::Point) {
        // Equal texels with weight 0 let the caller blend point and linear taps by the same
        // formula.
        a = b = address(pointTexel(fixed));
        weight[i] = 0;
      } else {
        int texel = 0;
        linearTaps(fixed, texel, weight[i]);
        a = address(texel);
        b = address(texel + 1);
      }
      // A border index of -1 becomes the caller's slot, so the results can be used as indices
      // without a test.
      first[i] = a < 0 ? borderSlot : a;
      second[i] = b < 0 ? borderSlot : b;
    }
  });
}

// Without a texture, or with an empty chain, the setup returns early with no texels, and sampling
// it gives opaque white. Otherwise it holds pointers into the cache's chains.
SamplerSetup prepareSampler(const DeviceState& state, UINT slot, const TextureView& texture,
                            TextureCache& cache, bool floats) {
  const auto& states = state.samplerStates[slot];
  SamplerSetup s;
  s.addressU = states[D3DSAMP_ADDRESSU];
  s.addressV = states[D3DSAMP_ADDRESSV];
  s.mag = filterOf(states[D3DSAMP_MAGFILTER]);
  s.min = filterOf(states[D3DSAMP_MINFILTER]);
  s.mip = mipOf(states[D3DSAMP_MIPFILTER]);
  // The state stores the bits of a float. An infinite or NaN bias would spoil every level computed
  // from it, so it counts as 0.
  s.lodBias = std::bit_cast<float>(states[D3DSAMP_MIPMAPLODBIAS]);
  if (!std::isfinite(s.lodBias)) {
    s.lodBias = 0.0f;
  }
  s.border = states[D3DSAMP_BORDERCOLOR];
  if (!texture) {
    return s;
  }
  const bool mips = s.mip != D3DTEXF_NONE;
  s.cube = texture.type == D3DRTYPE_CUBETEXTURE;
  // With `floats` set, cubes take float chains whatever their format, while flat textures do so
  // only if their format needs it; others use the 32-bit chain.
  if (floats && (s.cube || needsFloatTexels(texture.image(0, 0).info()))) {
    for (UINT face = 0; face < (s.cube ? 6u : 1u); ++face) {
      s.floats[face] = &cache.floatChain(texture, face, mips);
    }
    if (!s.hasFloats()) {
      return s;
    }
    // Sizes and level count come from face 0 alone; sampleCube compares the other faces' level
    // counts with it.
    const FloatLevel& top = s.floats[0]->levels[0];
    s.width = top.width;
    s.height = top.height;
    s.lastLevel = static_cast<int>(s.floats[0]->levels.size()) - 1;
  } else {
    s.chain = &cache.chain(texture, mips);
    if (!s.hasTexels()) {
      return s;
    }
    s.alphaOr = s.chain->alphaOr;
    s.width = s.chain->levels[0].width;
    s.height = s.chain->levels[0].height;
    s.lastLevel = static_cast<int>(s.chain->levels.size()) - 1;
  }
  const DWORD first = std::max<DWORD>(texture.lod, states[D3DSAMP_MAXMIPLEVEL]);
  // The minimum is taken unsigned, before the cast, so a huge state value cannot turn negative.
  // With levels 0 to 2, a requested 5 gives 2.
  s.firstLevel = static_cast<int>(std::min<DWORD>(first, static_cast<DWORD>(s.lastLevel)));
  if (floats) {
    // Routines filter their layers and maps through the cells.
    prepareCells(s, texture, cache);
  }
  return s;
}

// The longer of the pixel's two screen-axis steps, measured in texels, decides. Lengths stay
// squared and the 0.5 makes up for it: a step of 4 texels gives 16, log2 of that is 4, and the
// result is 2 plus the bias.
float footprintLod(const SamplerSetup& s, float dudx, float dvdx, float dudy, float dvdy) {
  const float w = static_cast<float>(s.width);
  const float h = static_cast<float>(s.height);
  const float x = (dudx * w) * (dudx * w) + (dvdx * h) * (dvdx * h);
  const float y = (dudy * w) * (dudy * w) + (dvdy * h) * (dvdy * h);
  const float larger = std::max(x, y);
  // Zero or NaN has no usable logarithm and counts as magnified; infinity gives 64, which lodCode
  // clamps to the last level.
  if (!(larger > 0.0f) || !std::isfinite(larger)) {
    return larger > 0.0f ? 64.0f : -64.0f;
  }
  return 0.5f * std::log2(larger) + s.lodBias;
}

// Packs the weight of the next level in bits 0-7, the level in bits 8-15 and kLodShrinks above
// them. With linear mips and levels 0 to 5, a lod of 1.25 gives level 1 and weight 64.
std::int32_t lodCode(const SamplerSetup& s, float lod) {
  const std::int32_t magnified = s.firstLevel << 8;
  // Written as a negation so that NaN also takes the magnified path.
  if (!(lod > 0.0f)) {
    return magnified;
  }
  int level = s.firstLevel;
  std::uint32_t frac = 0;
  if (s.mip == D3DTEXF_POINT) {
    const float nearest = std::floor(lod + 0.5f);
    // Clamped while still a float, since converting an out-of-range float to int is undefined.
    level = static_cast<int>(
        std::clamp(nearest, static_cast<float>(s.firstLevel), static_cast<float>(s.lastLevel)));
  } else if (s.mip == D3DTEXF_LINEAR) {
    const float clamped =
        std::clamp(lod, static_cast<float>(s.firstLevel), static_cast<float>(s.lastLevel));
    level = static_cast<int>(clamped);
    frac = static_cast<std::uint32_t>((clamped - static_cast<float>(level)) * 256.0f);
    // A weight here would make lodChoice name a level past the last.
    if (level >= s.lastLevel) {
      frac = 0;
    }
  }
  // Without mips the level is still the first, but the flag makes lodChoice pick the minifying
  // filter.
  return kLodShrinks | (level << 8) | static_cast<std::int32_t>(frac);
}

LodChoice lodChoice(const SamplerSetup& s, std::int32_t code) {
  LodChoice c;
  c.filter = (code & kLodShrinks) ? s.min : s.mag;
  c.level = (code >> 8) & 0xFF;
  c.frac = static_cast<std::uint32_t>(code & 0xFF);
  // Weight 0 gives -1, so sampleRun neither reads nor blends a second level.
  c.next = c.frac > 0 ? c.level + 1 : -1;
  return c;
}

LodChoice chooseLod(const SamplerSetup& s, float lod) {
  return lodChoice(s, lodCode(s, lod));
}

// Gathers the values that footprintLod and lodCode take from the setup, so the three must stay in
// step.
LodSetup lodSetup(const SamplerSetup& s) {
  LodSetup setup{};
  setup.width = static_cast<float>(s.width);
  setup.height = static_cast<float>(s.height);
  setup.bias = s.lodBias;
  setup.firstLevel = s.firstLevel;
  setup.lastLevel = s.lastLevel;
  setup.mip = s.mip == D3DTEXF_LINEAR  ? MipMode::Linear
              : s.mip == D3DTEXF_POINT ? MipMode::Point
                                       : MipMode::None;
  return setup;
}

void sampleRun(const SamplerSetup& s, const LodChoice& choice, const float* u, const float* v,
               int count, std::uint32_t* out) {
  if (!s.hasTexels()) {
    std::fill(out, out + count, 0xFFFFFFFFu);
    return;
  }
  sampleLevel(s, choice.filter, choice.level, u, v, count, out);
  if (choice.next >= 0) {
    std::uint32_t lower[kSpanChunk];
    // The same normalised coordinates serve both levels, as each scales them by its own size. A
    // frac of 64 takes a quarter of the lower level.
    sampleLevel(s, choice.filter, choice.next, u, v, count, lower);
    for (int i = 0; i < count; ++i) {
      out[i] = lerpArgb(out[i], lower[i], choice.frac);
    }
  }
}

}  // namespace platform::d3d9
