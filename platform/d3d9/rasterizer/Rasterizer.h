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
//   VertexPass          what a draw's vertices go through, from its states
//   HeldDraws           routine draws kept for later with their vertex state
//   HeldBatch           the draws held together, their runs and bands
//   BatchThread         draws a batch while the next one is held
//   ImageFills          clears, held as a batch's first step
//   PrimitiveAssembler  primitive walking, culling, Clipper, fill modes
//   TriangleSetup       edges (top-left rule) and attribute planes
//   FastQuad            axis-aligned textured quads, fused span loops
//   SpanRenderer        the general per-pixel path, a chunk at a time, and
//                       fused rows for turned and scaled sprites
//   NarrowRows          the early depth test of narrow triangles' rows,
//                       eight columns at a time
//   RasterKernels       the SIMD inner loops (SSE2; AVX2, AVX-512 when present)
// Pixels are drawn band by band: a band of rows is small enough to stay in
// the processor's cache while every item reaching it is drawn there, in
// order. Large draws are spread over the worker pool's threads
// (WorkerPool.h; OMP_NUM_THREADS is honoured): primitives are assembled
// in runs of a fixed length, and bands drawn side by side; the pixels
// never depend on the number of threads.
//
// A draw in runs of one texture each (drawRuns: a batch of sprites) is
// held and drawn together: each run is compiled and assembled as it comes,
// and the items of all of them are then drawn band by band, so that a band
// of the target stays in the cache for every item that reaches it, not for
// one run's, and the threads share one job for the whole batch instead of
// one a run. The vertices are read and transformed once for all runs.
//
// Draws shaded by routines are held the same way from one call to the
// next: a scene of many small meshes, none of which would wake the threads
// alone, is drawn on all of them, many draws at a time. A held draw keeps
// its own copy of what its routine reads while it shades (the pixel
// shader's constants, the routine's prepared values, its samplers). With
// more than one thread it also keeps what its vertex stage reads
// (HeldDraws.h: its vertices and indices, the vertex shader's constants,
// transforms, viewport and clip planes), and when the held draws are drawn
// the vertices of the large ones are processed in one job over the
// threads, the primitives of all assembled in a second (a small draw's
// vertices processed there, just before) and the bands drawn in a third.
// With one thread a draw's vertices are processed and its primitives
// assembled as it comes, while they are in the cache.
// With more than one, held draws that reach a thousand primitives while
// the batch thread is idle, or reach their bounds, go to it as a batch:
// it draws them with the worker pool while this thread holds the next
// draws in the other batch. A draw that writes other targets or samples
// the batch's targets waits for the batch first, and so does everything
// that has the held draws drawn; batches are drawn in the order they were
// held.
// Consecutive draws whose states, textures, samplers and pixel constants
// are alike share one held pipeline, compiled once. Held draws are drawn
// before a draw into other targets or one that samples their targets,
// before a texture goes, when they reach their bounds, and whenever the
// device calls finish(): it does before anything reads or changes their
// targets or textures otherwise. A clear has the held draws sent (or,
// with one thread, drawn) and is held itself as the next batch's first
// step; it waits for the batch sent only where it clears other targets.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <platform/d3d9/rasterizer/BatchThread.h>
#include <platform/d3d9/rasterizer/DrawPipeline.h>
#include <platform/d3d9/rasterizer/HeldBatch.h>
#include <platform/d3d9/sampling/TextureCache.h>
#include <platform/d3d9/state/DrawCall.h>

namespace platform::d3d9 {

class Rasterizer {
 public:
  // Held draws go to the batch thread once they reach this many
  // primitives while it has nothing to draw, so that the threads draw
  // while the next draws are held: a frame's first draws (the ground, the
  // sky) are drawn while its many small ones are held.
  static constexpr std::size_t kSentPrimitives = 1024;

  struct Stats {
    std::uint64_t draws = 0;
    std::uint64_t primitives = 0;
  };

  // Draws `call` into its targets. The device guarantees: every index lies
  // inside `call.vertices`; target 0 exists, the other targets have its
  // size, the depth buffer (when bound) is at least as large; the viewport
  // lies inside target 0. A draw that is held takes the call's vertices
  // and indices, leaving it arrays to refill before the next draw. A call
  // whose vertices were left unread (DrawCall::verticesHeld) shares a held
  // draw's, or is given a copy where the held draws go first.
  void draw(DrawCall& call);

  // Primitives of a draw that sample their own texture on sampler 0.
  struct TextureRun {
    TextureView texture;
    UINT primitives = 0;
  };
  // Draws the primitives of `call` in runs of at least one primitive, one
  // after the other (they add up to call.primitiveCount), each sampling its
  // run's texture on sampler 0 (set into call.textures[0]):
  // the pixels and counts of drawing each run as a draw of its own, in
  // order. The runs are held, each assembled on the calling thread as it
  // comes, and drawn together before it returns: every band of the target
  // receives its items in the order they were drawn, and the other threads
  // are woken once, for the bands of all of them. Runs shaded by routines,
  // which read the state while they shade, are drawn at once, the runs
  // held before them first. The vertices are processed once for every run
  // whose textures lay out the varyings alike. Sprites of many textures
  // draw this way.
  void drawRuns(DrawCall& call, const std::vector<TextureRun>& runs);

  // Whether a held draw keeps the vertices and indices of `source` (a
  // DrawCall::vertexSource): the next draw of that source may leave them
  // unread (DrawCall::verticesHeld).
  bool holdsVertices(std::uint64_t source) const { return batch_->draws().holdsVertices(source); }

  const Stats& stats() const { return stats_; }

  // Fills `fills` (taking them) of the images bound as `targets`, in order
  // after the draws before and before those after: they are held as the
  // next batch's first step, each band of rows filled by the thread that
  // then draws the band's items while the band is in its cache, and the
  // caller goes on without waiting for the draws before. A clear.
  void clear(ImageFills& fills, const HeldTargets& targets);

  // Draws what is held, in order.
  void finish();

  // A texture's images are about to go: what is held is drawn, and what
  // the cache made from them dropped.
  void forgetTexture(const Image* images, std::size_t count);
  std::size_t cachedWords() const { return cache_.heldWords(); }

 private:
  // Routine draws beyond either bound go to be drawn: primitives held,
  // about 32 MB of assembled items, and bytes of held vertices, indices,
  // records and vertex constants. Draws assembled as they come (one
  // thread) are drawn after fewer, about 4 MB of items, which the cache
  // still holds.
  static constexpr std::size_t kHeldPrimitives = 65536;
  static constexpr std::size_t kAssembledPrimitives = 8192;
  static constexpr std::size_t kHeldBytes = std::size_t{32} << 20;

  bool begin(const DrawCall& call);
  void drawPrimitives(DrawCall& call, UINT first, UINT count);
  void drawNow(const DrawCall& call, const DrawPipeline& pipeline, UINT first, UINT count);
  void prepare(const DrawCall& call, std::uint8_t pipeline, UINT first, UINT count);
  static void touchTargets(const DrawCall& call);
  std::uint8_t keep(const DrawCall& call, const DrawPipeline& pipeline, bool fast);
  void drawHeld();
  void send();
  void awaitSent();

  Stats stats_;
  TextureCache cache_;
  PipelineCache pipelines_;
  ProcessedVertices vertices_;
  // The varyings vertices_ holds for the draw in hand; none after a
  // routine's vertex part, whose records no other pipeline shares.
  std::optional<VaryingLayout> processed_;
  bool holding_ = false;
  // The batch that holds draws (batch_) and the one sent to be drawn on
  // the batch thread, taking turns.
  std::array<HeldBatch, 2> batches_;
  HeldBatch* batch_ = &batches_[0];
  BatchThread sender_;
  // The targets of the batch sent, while it is drawn: draws that join it
  // (HeldTargets::joinedBy) may be held meanwhile; any other waits.
  std::optional<HeldTargets> sent_;
  // The draw in hand while its vertices are a held draw's: given them
  // before the held draws go.
  DrawCall* borrower_ = nullptr;
};

// For tests and measurements: with fast paths off every primitive takes the
// general path; the SIMD kernels can be chosen by name ("sse2", "avx2",
// "avx512"; empty for those ZELVO_RASTER_KERNELS chose, false when this processor
// cannot run them). Neither changes a pixel, only the speed.
void useRasterizerFastPaths(bool enabled);
bool useRasterKernels(const char* name);

}  // namespace platform::d3d9
