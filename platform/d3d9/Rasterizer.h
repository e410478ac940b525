#pragma once
// Turns draws into pixels. The device validates every draw and hands it
// over fully described (DrawCall.h); the rasterizer owns nothing of the
// device and calls nothing back. It is a plain class on purpose: the inner
// loops it runs work on 32-bit pixels and must not pay a virtual call per
// pixel.
//
// A draw goes through these steps (one file each):
//   DrawPipeline        states compiled once: stages (or the shaders' shading
//                       routine, ShadingRoutines), samplers, tests, blend
//   TextureCache        textures as 32-bit texels; DXT, other formats and
//                       automatic mip levels converted or built on demand;
//                       small levels' 2x2 blocks for bilinear (TexelCells)
//   VertexProcessor     transform, varyings, clip-plane distances
//   PrimitiveAssembler  primitive walking, culling, Clipper, fill modes
//   TriangleSetup       edges (top-left rule) and attribute planes
//   FastQuad            axis-aligned textured quads, fused span loops
//   SpanRenderer        the general per-pixel path, a chunk at a time, and
//                       fused rows for turned and scaled sprites
//   RasterKernels       the SIMD inner loops (SSE2; AVX2, AVX-512 when present)
// Pixels are drawn band by band: a band of rows is small enough to stay in
// the processor's cache while every item reaching it is drawn there, in
// order. Large draws are spread over the worker pool's threads
// (WorkerPool.h; OMP_NUM_THREADS is honoured): primitives are assembled
// in runs of a fixed length, and bands drawn side by side; the pixels
// never depend on the number of threads.

#include <cstdint>

#include <platform/d3d9/DrawCall.h>
#include <platform/d3d9/DrawPipeline.h>
#include <platform/d3d9/PrimitiveAssembler.h>
#include <platform/d3d9/TextureCache.h>

namespace platform::d3d9 {

class Rasterizer {
 public:
  struct Stats {
    std::uint64_t draws = 0;
    std::uint64_t primitives = 0;
  };

  // Draws `call` into its targets. The device guarantees: every index lies
  // inside `call.vertices`; target 0 exists, the other targets have its
  // size, the depth buffer (when bound) is at least as large; the viewport
  // lies inside target 0.
  void draw(const DrawCall& call);

  const Stats& stats() const { return stats_; }

 private:
  // The items of one run of primitives and the column taps of its quads.
  struct Run {
    ItemList items;
    ColumnTaps taps;
  };

  // An item of a run, listed in a band it reaches.
  struct BandEntry {
    std::uint32_t run;
    std::uint32_t ref;
  };

  void assemble(const DrawCall& call, const DrawPipeline& pipeline);
  void bin(int top, int rows, int bandRows);
  bool pairs(BandEntry entry, BandEntry next) const;
  void execute(const DrawPipeline& pipeline);

  Stats stats_;
  TextureCache cache_;
  PipelineCache pipelines_;
  ProcessedVertices vertices_;
  std::vector<Run> runs_;
  std::size_t runCount_ = 0;
  std::vector<std::uint32_t> bandStarts_;  // band b's entries: [starts[b], starts[b + 1])
  std::vector<BandEntry> bandEntries_;
  std::vector<std::uint32_t> bandNext_;  // where binning puts each band's next entry
};

// For tests and measurements: with fast paths off every primitive takes the
// general path; the SIMD kernels can be chosen by name ("sse2", "avx2",
// "avx512"; empty for the widest available, false when this processor
// cannot run them). Neither changes a pixel, only the speed.
void useRasterizerFastPaths(bool enabled);
bool useRasterKernels(const char* name);

}  // namespace platform::d3d9
