#pragma once
// Everything one draw needs to turn covered pixels into colours, compiled
// once from the device state before any pixel is touched and read-only
// afterwards, so that bands on several threads share it.

#include <algorithm>
#include <array>
#include <cstdint>

#include <platform/d3d9/rasterizer/Blend.h>
#include <platform/d3d9/rasterizer/FragmentTests.h>
#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <platform/d3d9/rasterizer/TextureStages.h>
#include <platform/d3d9/rasterizer/VertexProcessor.h>
#include <platform/d3d9/sampling/Sampler.h>

namespace platform::d3d9 {

struct DrawPipeline {
  RECT clip{};  // pixels that may change: viewport, scissor rect and target
  // The shaders' routine, which then shades in place of the texture
  // stages (`program` and `shape` stay empty); null for fixed function.
  const ShadingRoutine* routine = nullptr;
  StageProgram program;
  TextureTimesDiffuse shape;  // the program as "texture x diffuse", when it is that
  // By stage; a routine's by pixel sampler number (0-15), and its vertex
  // samplers.
  std::array<SamplerSetup, kPixelSamplers> samplers;
  std::array<SamplerSetup, kRoutineVertexSamplers> vertexSamplers;
  const std::array<float, 4>* pixelConstants = nullptr;
  // What the routine's prepare step put for the draw (compiled afresh for
  // every draw, as the constants it reads are).
  RoutineDraw routineDraw;
  // Bit k: the routine's pixel part reads attribute k in this draw
  // (ShadingRoutine::pixelVaryings); only those are interpolated.
  std::uint32_t routineVaryings = 0;
  // The routine writes output 0 as 32-bit colours in this draw
  // (ShadingRoutine::writesColors): target 0 is a 32-bit target, which
  // would convert the floats to those words, and no alpha test reads them.
  bool routineColors = false;
  VaryingLayout varyings;
  AlphaTest alphaTest;
  // The alpha test can be left out: it only rejects pixels with alpha 0,
  // which source-over blending would leave unchanged anyway, and no depth
  // or stencil write depends on it.
  bool alphaTestFolded = false;
  DepthStencil depthStencil;
  Blend blend;  // target 0
  // Targets 1-3, written by routines with more than one output.
  std::array<Blend, kRoutineOutputs - 1> moreTargets;
  DWORD cullMode = D3DCULL_CCW;
  DWORD fillMode = D3DFILL_SOLID;
  bool lastPixel = true;
  float pointSize = 1.0f;
  // Texture x one colour written straight by a fused modulate-and-write
  // loop (no test needs the pixels first); axis-aligned quads of such
  // draws take FastQuad's loops.
  bool fusedWrite = false;
  bool fastQuads = false;
  // Depth and stencil decided before shading, which then skips the pixels
  // that fail: nothing shading finds (alpha, a routine's discards) can
  // drop a pixel.
  bool testsFirst = false;
  // Where shading may drop pixels and no stencil is tested: depth tested
  // (earlyDepth, no write) before shading, which then skips the pixels
  // that fail, and written (lateDepth, inactive without depth writes) for
  // the pixels shading keeps.
  bool testsDepthEarly = false;
  DepthStencil earlyDepth;
  DepthStencil lateDepth;
  // A position-free routine's pixels that passed the early test are
  // gathered over the rows of a triangle and shaded a chunk at a time
  // (SpanRenderer), not a run of one row at a time.
  bool packsRows = false;

  bool testsAlpha() const { return alphaTest.enabled && !alphaTestFolded; }
  bool needsLiveMask() const {
    return testsAlpha() || depthStencil.active || (routine && routine->discards);
  }
  bool writesColor() const {
    return blend.mode != Blend::Mode::Skip ||
           std::any_of(moreTargets.begin(), moreTargets.end(),
                       [](const Blend& b) { return b.mode != Blend::Mode::Skip; });
  }
  bool drawsNothing() const {
    return clip.left >= clip.right || clip.top >= clip.bottom ||
           (!writesColor() && !depthStencil.active);
  }
};

DrawPipeline compilePipeline(const DrawCall& call, TextureCache& cache, bool fastPaths);

// Whether two views show the same memory in the same way.
bool sameView(const SurfaceView& a, const SurfaceView& b);

// The pipeline of the last draw, kept while the states it was compiled
// from stay as they were (the call's generation) and it draws into the same
// targets: draws that change only their textures (sprites from several
// textures, a texture at a time) prepare only their samplers and what
// follows from them, and their routine's values of the draw (RoutineDraw).
// Textures are never part of what is kept: the cache's texels may change
// or go between any two draws.
class PipelineCache {
 public:
  const DrawPipeline& compile(const DrawCall& call, TextureCache& cache, bool fastPaths);

 private:
  // What compilePipeline reads besides the textures: the states, by
  // their generation, and the targets, which a reset may resize in place.
  struct Key {
    const DeviceState* state = nullptr;
    std::uint64_t generation = 0;
    bool fastPaths = false;
    std::array<SurfaceView, kRenderTargets> targets;
    SurfaceView depthStencil;
  };

  // Whether the kept pipeline was compiled from the call's states and
  // targets: compile() then only prepares its textures again.
  bool matches(const DrawCall& call, bool fastPaths) const;
  void remember(const DrawCall& call, bool fastPaths);

  Key key_;
  bool valid_ = false;
  DrawPipeline pipeline_;
};

}  // namespace platform::d3d9
