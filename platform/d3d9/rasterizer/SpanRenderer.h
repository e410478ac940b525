#pragma once
// The general pixel path: the covered runs of a TriangleItem's rows, in
// chunks of up to kSpanChunk pixels, through interpolation, sampling, the
// texture stages (or the draw's shading routine), the alpha test, depth
// and stencil, and blending. Each step works on the whole chunk with its
// choices made once per draw or per item, never per pixel. Values depend
// only on the pixel's position, never on where a chunk or a band starts,
// so any split gives the same pixels.
//
// When no shading result can drop a pixel (DrawPipeline::testsFirst),
// depth and stencil are tested first and only the pixels that pass are
// shaded, in runs of neighbours: the same pixels, less work where nearer
// surfaces were drawn first. Where shading may drop pixels (a routine that
// discards, the alpha test) and no stencil is tested, depth alone is
// tested first and written after shading for the pixels that stay
// (DrawPipeline::testsDepthEarly). Where that first test is depth alone
// with LESS or LESSEQUAL, a row of a narrow item whose stored depths are
// all nearer than the nearest depth of the item's block is passed over
// untested. An item of a position-free routine (below) at most sixteen
// columns wide has each row tested in registers of eight (NarrowRows).
//
// A position-free routine's pixels (DrawPipeline::packsRows) that pass
// the early test are gathered row after row into one chunk, with each
// row's run noted, and shaded together when the chunk is full or the item
// ends; each run is then tested late and written in its row. A small
// triangle is shaded in one call rather than one per row.
//
// Items the fused write serves (texture x one colour, nothing tested)
// without perspective skip the chunks: their rows go to the fused kernel
// (RasterKernels::affineRows), which computes the same values in
// registers; the two triangles of a quad share each row's pass. Blended
// over the target, the rows of items of kOutlineRows rows or more are
// written only where the level's visible outline can show
// (OutlineCover).
//
// One renderer per thread: it holds the chunk's working arrays.

#include <algorithm>
#include <array>
#include <cstdint>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/OutlineCover.h>
#include <platform/d3d9/rasterizer/TriangleSetup.h>

namespace platform::d3d9 {

// Samples `count` pixels at u, v, the item's varyings t and t + 1: at the
// item's level of detail `lod`, or, where that is NaN (perspective), at
// each pixel's own, found from the attribute planes and w.
void sampleVaryings(const SamplerSetup& sampler, const TriangleItem& item, float lod, int t,
                    const float* u, const float* v, const float* w, int count, std::uint32_t* out);

// The level of detail of the pixel at u, v by its own footprint under
// perspective: derivatives of the item's varyings pu, pv and 1/w plane q at
// the pixel.
float perspectiveLod(const SamplerSetup& sampler, const AttributePlane& pu,
                     const AttributePlane& pv, const AttributePlane& q, float u, float v, float w);

// Runs shorter than this are chosen in scalar code alone: for them the
// kernels' setup costs more than it saves (a terrain's small triangles).
inline constexpr int kLodKernelRun = 8;

// The choices (lodCode) of the `count` pixels at u, v, the item's varyings
// t and t + 1, each by its own footprint (w is read only with
// perspective). Under perspective the kernels choose
// (RasterKernels::perspectiveLods); the pixels they leave unsure are
// chosen in scalar code, so every choice is perspectiveLod's.
void lodCodes(const SamplerSetup& sampler, const TriangleItem& item, int t, const float* u,
              const float* v, const float* w, int count, std::int32_t* codes);

// Calls f(first, n, choice) for each run of neighbours among the `count`
// pixels at u, v, the item's varyings t and t + 1, that read with the same
// choice (lodCodes); one run when the sampler reads one level whatever
// the footprint.
template <class F>
void forEachLodRun(const SamplerSetup& sampler, const TriangleItem& item, int t, const float* u,
                   const float* v, const float* w, int count, F f) {
  if (count <= 0) {
    return;
  }
  if (sampler.readsOneLevel()) {
    f(0, count, chooseLod(sampler, 0.0f));
    return;
  }
  if (!item.perspective) {
    const AttributePlane& pu = item.varyings[static_cast<std::size_t>(t)];
    const AttributePlane& pv = item.varyings[static_cast<std::size_t>(t + 1)];
    f(0, count, chooseLod(sampler, footprintLod(sampler, pu.dx, pv.dx, pu.dy, pv.dy)));
    return;
  }
  std::int32_t codes[kSpanChunk];
  lodCodes(sampler, item, t, u, v, w, count, codes);
  int first = 0;
  for (int i = 1; i < count; ++i) {
    if (codes[i] != codes[first]) {
      f(first, i - first, lodChoice(sampler, codes[first]));
      first = i;
    }
  }
  f(first, count - first, lodChoice(sampler, codes[first]));
}

class SpanRenderer {
 public:
  explicit SpanRenderer(const DrawPipeline& pipeline) : p_(pipeline) {}

  // Draws the item's rows in [top, bottom).
  void render(const TriangleItem& item, int top, int bottom);
  // Draws two items drawn one after the other, as render(a) and render(b)
  // would; rows where they meet (the two triangles of a quad) may be
  // drawn as one.
  void renderPair(const TriangleItem& a, const TriangleItem& b, int top, int bottom);

 private:
  // Rows handed to the fused kernel at once.
  static constexpr int kAffineSpans = 64;
  // Items up to this many columns wide look for rows hidden whole.
  static constexpr int kHiddenRowWidth = 32;
  // Fused items (or pairs) of fewer rows write every covered column:
  // putting the outline on the screen costs more than they would skip.
  static constexpr int kOutlineRows = 16;

  // Pixels [at, at + count) of the chunk are row y's from x.
  struct RowRun {
    int x;
    int y;
    int at;
    int count;
  };

  // The depth test before shading (testsFirst, testsDepthEarly), or null.
  const DepthStencil* earlyTest() const;
  // The fused setup of an item, and the level it reads.
  bool prepareAffine(const TriangleItem& item, AffineSetup& setup, int& level) const;
  static bool sameSampling(const AffineSetup& a, const AffineSetup& b);
  AffinePiece pieceAt(const TriangleItem& item, int y) const;
  // The visible outline of `level` where the fused rows of `setup`, over
  // `rows` rows, are bounded by it; null where they are not.
  const VisibleOutline* outlineFor(const AffineSetup& setup, int level, int rows) const;
  // The rows of an item NarrowRows tests (`ds`, the early test), each
  // row's passing runs gathered for shading.
  void renderNarrow(const TriangleItem& item, const DepthStencil& ds, int first, int last);
  void renderAffine(const AffineSetup& setup, int level, const TriangleItem& a,
                    const TriangleItem* b, int top, int bottom);
  void run(const TriangleItem& item, int y, int x, int count);
  // Tests the pixels with `ds` and hands each run of neighbours that
  // passed to passed(x, count, depths).
  template <class F>
  void testFirst(const DepthStencil& ds, const TriangleItem& item, int y, int x, int count,
                 F passed);
  void shadeRun(const TriangleItem& item, int y, int x, int count);
  // Adds a run that passed the early test, with its depths, to the chunk,
  // shading the chunk first when the run does not fit.
  void pack(const TriangleItem& item, int y, int x, int count, const float* depths);
  void shadePacked(const TriangleItem& item);
  // The plane's values at `count` pixels of row y from x.
  static void evaluate(const TriangleItem& item, const AttributePlane& plane, int y, int x,
                       int count, float* out);
  void interpolate(const TriangleItem& item, int y, int x, int count);
  // The attributes (and w) of `lanes` pixels of row y from x, into the
  // chunk from pixel `at`.
  void interpolateAt(const TriangleItem& item, int y, int x, int lanes, int at);
  void sampleStage(const TriangleItem& item, std::size_t stage, int count);
  void shade(const TriangleItem& item, int count);
  // Shades the chunk's pixels in one call and writes each of its runs.
  void shadeFloats(const TriangleItem& item, const RoutinePixels& pixels, const RowRun* runs,
                   int runCount);
  // The late tests of one run of the chunk: null when every pixel stays.
  const std::uint8_t* test(const TriangleItem& item, const RowRun& run);

  const DrawPipeline& p_;
  alignas(64) std::array<std::array<float, kSpanChunk>, kMaxVaryings> varyings_;
  alignas(64) float w_[kSpanChunk];
  alignas(64) float depth_[kSpanChunk];
  alignas(64) float tested_[kSpanChunk];  // a row's depths for the early test
  alignas(64) std::uint32_t diffuse_[kSpanChunk];
  alignas(64) std::uint32_t specular_[kSpanChunk];
  alignas(64) std::array<std::array<std::uint32_t, kSpanChunk>, kTextureStages> textures_;
  alignas(64) std::uint32_t colors_[kSpanChunk];
  alignas(64) std::array<std::array<float, 4 * kSpanChunk>, kRoutineOutputs> outputs_;
  std::uint8_t live_[kSpanChunk];
  RowRun packed_[kSpanChunk];
  int packedRuns_ = 0;
  int packedPixels_ = 0;
};

}  // namespace platform::d3d9
