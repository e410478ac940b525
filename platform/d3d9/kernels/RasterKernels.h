#pragma once
// The inner loops of the rasterizer on 32-bit 0xAARRGGBB pixels, written
// once over a small SIMD wrapper (RasterKernelsImpl.h) and built three
// times: for SSE2, which every x86-64 processor has, and for AVX2 and
// AVX-512, chosen at run time when the processor has them. A table of function pointers is picked
// once; callers make one call per run of pixels, never one per pixel.
//
// Every kernel computes exactly what PixelMath.h's scalar helpers compute
// (the last pixels of a run too, on a partly loaded register), so the
// choice of kernels never changes a pixel.

#include <cstdint>
#include <vector>

#include <platform/d3d9/kernels/TexelCells.h>

namespace platform::d3d9 {

// The four texels of each pixel of a bilinear run: offsets into the level
// (-1 for the border colour) and the 8-bit weights of the right column
// and the lower row.
struct BilinearTaps {
  std::int32_t topLeft[128];
  std::int32_t topRight[128];
  std::int32_t bottomLeft[128];
  std::int32_t bottomRight[128];
  const std::uint32_t* across = nullptr;
  const std::uint32_t* down = nullptr;
};

// A mip level for the fused samplers, which handle the two addressing
// modes nearly every draw uses: clamping and wrapping on power-of-two
// sides. Everything else goes through taps (Sampler.cpp).
struct LevelView {
  const std::uint32_t* texels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  std::uint32_t alphaOr = 0;
  bool wrapU = false;  // else clamp
  bool wrapV = false;
  // The level's cells for this addressing, when it has them: bilinear
  // sampling then reads a cell per pixel.
  TexelCells cells;
};

// A row for the writers: `count` source pixels onto as many at dst.
struct RowSpan {
  std::uint32_t* dst;
  const std::uint32_t* src;
  int count;
};

// The rows of an item without perspective, drawn in one pass: each
// pixel's coordinates from the attribute planes along its row (as planeRow
// gives them), the texel sampled there (as samplePoint or sampleBilinear
// reads it), modulated by `color` and written as copyRows or blendRows
// writes it.
struct AffineSetup {
  LevelView level;
  bool linear = false;
  bool blend = false;  // source over, else replace
  std::uint32_t color = 0xFFFFFFFF;
};

// An item's planes along one row: u = uOrigin + uStep * (column - ref).
struct AffinePiece {
  float uOrigin, uStep;
  float vOrigin, vStep;
  float ref;
};

// One row: `count` pixels from column x, `dst` pointing at column x. A row
// may join two items that meet on it (the two triangles of a quad):
// columns before `split` take the left piece's planes, the others the
// right one's.
struct AffineSpan {
  std::uint32_t* dst;
  int x;
  int count;
  int split;
  AffinePiece left;
  AffinePiece right;
};

// An attribute plane along a row, origin + step * (column - ref), and
// where its values go.
struct PlaneRow {
  float origin;
  float step;
  float* out;
};

// A pixel's level-of-detail choice as one word (Sampler.h's lodCode):
// kLodShrinks where the footprint shrinks the texture (a level of detail
// above 0), the level in bits 8-15 and, in the low byte, the weight of the
// level below it (0: that level alone).
constexpr std::int32_t kLodShrinks = 1 << 16;
// The code of a pixel whose level of detail the fast logarithm leaves too
// near a boundary of the choice to tell: its caller finds it exactly.
constexpr std::int32_t kLodUnsure = -1;

enum class MipMode : std::uint8_t { None, Point, Linear };

// What choosing a level under perspective takes: the derivatives along x
// and y of the planes of u, v and 1/w, the level-0 size, the bias and the
// levels allowed.
struct LodSetup {
  float udx, udy, vdx, vdy, qdx, qdy;
  float width, height;
  float bias;
  int firstLevel, lastLevel;
  MipMode mip;
};

struct RasterKernels {
  const char* name;

  // out[i] = texels[offsets[i]] | alphaOr, or `border` where the offset is -1.
  void (*gather)(const std::uint32_t* texels, const std::int32_t* offsets, int count,
                 std::uint32_t alphaOr, std::uint32_t border, std::uint32_t* out);
  // Bilinear blend of four taps per pixel: down each column, then across.
  // `border`: some offsets may be -1.
  void (*bilinear)(const std::uint32_t* texels, const BilinearTaps& taps, int count,
                   std::uint32_t alphaOr, std::uint32_t border, bool anyBorder, std::uint32_t* out);
  // out[i] = origin + step * (float(x + i) - ref): an attribute plane
  // along a row, in the same float operations as the scalar code.
  void (*planeRow)(float origin, float step, float ref, int x, int count, float* out);
  // With perspective: w = 1 / inverseW's plane (1/w) to inverseW.out, and
  // each row's plane times w to its out, in the same float operations as
  // the scalar code; `count` columns from x.
  void (*perspectiveRows)(const PlaneRow& inverseW, const PlaneRow* rows, int rowCount, float ref,
                          int x, int count);
  // Point and bilinear sampling at normalised coordinates (Sampler.h's
  // rules), coordinates to texels in one pass.
  void (*samplePoint)(const LevelView& level, const float* u, const float* v, int count,
                      std::uint32_t* out);
  void (*sampleBilinear)(const LevelView& level, const float* u, const float* v, int count,
                         std::uint32_t* out);
  // out[i] = lerp(top[i], bottom[i], weight).
  void (*lerpRows)(const std::uint32_t* top, const std::uint32_t* bottom, int count,
                   std::uint32_t weight, std::uint32_t* out);
  // out[i] = lerp(row[first[i]], row[second[i]], weight[i]). Only texels
  // between taps are read: on magnified rows a register's taps come from
  // one window of the row, picked out by lane permutes where the wrapper
  // has them, instead of gathered.
  void (*lerpColumns)(const std::uint32_t* row, const std::int32_t* first,
                      const std::int32_t* second, const std::uint32_t* weight, int count,
                      std::uint32_t* out);
  // out[i] = row[first[i]], read as lerpColumns reads.
  void (*pickColumns)(const std::uint32_t* row, const std::int32_t* first, int count,
                      std::uint32_t* out);
  // Channel-wise a * b / 255.
  void (*modulate)(const std::uint32_t* a, const std::uint32_t* b, int count, std::uint32_t* out);
  // For each row: dst[i] = (src[i] | alphaOr) modulated by `color`
  // (0xFFFFFFFF: unchanged).
  void (*copyRows)(const RowSpan* rows, int count, std::uint32_t alphaOr, std::uint32_t color);
  // The same source, blended over dst with its own alpha:
  // dst = src * a + dst * (1 - a) in every channel, alpha included.
  void (*blendRows)(const RowSpan* rows, int count, std::uint32_t alphaOr, std::uint32_t color);
  // The rows of an affine item (AffineSetup above).
  void (*affineRows)(const AffineSetup& setup, const AffineSpan* spans, int count);
  // The level-of-detail codes of `count` pixels at u, v, w under
  // perspective: each pixel's footprint in the same float operations as
  // the scalar code (SpanRenderer.h's perspectiveLod), its logarithm by
  // polynomial, and kLodUnsure wherever that logarithm's error could change
  // the choice.
  void (*perspectiveLods)(const LodSetup& setup, const float* u, const float* v, const float* w,
                          int count, std::int32_t* codes);
  // Red, green, blue, alpha floats (each channel / 255, as FormatInfo.h's
  // colorToRgba gives them) of `count` 0xAARRGGBB words.
  void (*wordsToRgba)(const std::uint32_t* words, int count, float* rgba);
  // Trilinear sampling at normalised coordinates into floats: `upper`
  // sampled as sampleBilinear (or samplePoint, not `linear`) reads it,
  // blended with `lower` as PixelMath.h's lerpArgb blends by each pixel's
  // own weight, the low byte of its word in `weights` (a lodCode word:
  // the pixels of a run may share their levels but not the blend between
  // them), and widened as wordsToRgba widens, all in registers. Null
  // weights: the upper level alone, as blending by 0 leaves it.
  void (*trilinearRgba)(const LevelView& upper, const LevelView& lower, bool linear,
                        const std::int32_t* weights, const float* u, const float* v, int count,
                        float* rgba);
};

const RasterKernels& baselineKernels();
// Null when the processor or the compiler lacks the instructions.
const RasterKernels* avx2Kernels();
const RasterKernels* avx512Kernels();
// Every set this processor runs, narrowest first.
std::vector<const RasterKernels*> runnableKernels();
// The instruction set of the kernels in use, for vector loops built
// outside the kernels (the rasterizer's own, the shading routines'), which
// follow the same choice.
enum class KernelIsa : std::uint8_t { Sse2, Avx2, Avx512 };
KernelIsa rasterKernelIsa();
// Whether the kernels in use are AVX2 or wider.
bool hasAvx2();

// The environment variable that chooses the kernels for the whole process:
// "sse2", "avx2" or "avx512"; unset or empty, the widest the processor runs.
constexpr const char* kRasterKernelsVariable = "ZELVO_RASTER_KERNELS";
// The kernels a value of that variable chooses: the named ones, or, with a
// log line, the widest the processor runs for a name it cannot run or one
// that names no kernels.
const RasterKernels& kernelsForSetting(const char* value);

// The kernels in use: those the environment chose, unless others were
// chosen by name ("sse2", "avx2", "avx512"; empty: the environment's
// again). False, changing nothing, for a name this processor cannot run.
const RasterKernels& rasterKernels();
bool chooseRasterKernels(const char* name);

}  // namespace platform::d3d9
