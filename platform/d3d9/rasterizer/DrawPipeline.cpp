/*
 * Turns a draw call into the settings the rasterizer runs on, in two stages. compileStates takes
 * what depends on the device state and the surfaces; compileDraw adds the samplers and a routine's
 * constant-dependent values, and must come second because it reads the blend, tests and shape left
 * by the first. PipelineCache keeps one pipeline and, while its key matches, repeats only the
 * second stage on it. Samplers that a draw does not read can therefore still hold an earlier
 * draw's values.
 */
#include "platform/d3d9/rasterizer/DrawPipeline.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace platform::d3d9 {
namespace {

// The viewport cut to the scissor rectangle, if enabled, and to the target. Columns 0..640,
// scissor 100..300 and a width of 256 give 100..256. Parts that do not meet give left >= right or
// top >= bottom, not a zeroed rectangle.
RECT clipRect(const DeviceState& state, const SurfaceView& target) {
  const D3DVIEWPORT9& vp = state.viewport;
  const auto toLong = [](std::uint64_t v) {
    return static_cast<LONG>(std::min<std::uint64_t>(v, 0x7FFFFFFF));
  };
  // Summed in 64 bits, as X + Width could wrap in a DWORD, then capped to what a LONG holds.
  RECT r{toLong(vp.X), toLong(vp.Y), toLong(std::uint64_t{vp.X} + vp.Width),
         toLong(std::uint64_t{vp.Y} + vp.Height)};
  if (state.renderStates[D3DRS_SCISSORTESTENABLE]) {
    const RECT& s = state.scissorRect;
    r = {std::max(r.left, s.left), std::max(r.top, s.top), std::min(r.right, s.right),
         std::min(r.bottom, s.bottom)};
  }
  r = {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, target.width),
       std::min<LONG>(r.bottom, target.height)};
  return r;
}

// Alpha tests that pass every alpha but 0.
bool rejectsOnlyZero(const AlphaTest& t) {
  return (t.func == D3DCMP_GREATER && t.ref == 0) || (t.func == D3DCMP_NOTEQUAL && t.ref == 0) ||
         (t.func == D3DCMP_GREATEREQUAL && t.ref == 1);
}

// The routine of the pixel shader, else of the vertex shader.
const ShadingRoutine* routineOf(const DeviceState& state) {
  // A pixel shader without a routine falls through to the vertex shader's; null makes
  // compileStates compile the texture stages.
  if (state.pixelShader && state.pixelShader->routine()) {
    return state.pixelShader->routine();
  }
  return state.vertexShader ? state.vertexShader->routine() : nullptr;
}

// Every sampler the routine reads takes the routine's texture coordinates
// when it samples 32-bit words; floats where it shades in floats.
void prepareRoutineSamplers(const DrawCall& call, TextureCache& cache, DrawPipeline& p) {
  const ShadingRoutine& routine = *p.routine;
  const DeviceState& state = *call.state;
  p.varyings.count = routine.varyings;
  const bool floats = routine.shade != nullptr;
  for (UINT s = 0; s < kPixelSamplers; ++s) {
    if (routine.samplers & (1u << s)) {
      p.samplers[s] = prepareSampler(state, s, call.textures[s], cache, floats);
      if (s < kTextureStages && routine.texcoord >= 0 && p.samplers[s].hasTexels()) {
        p.varyings.texcoord[s] = routine.texcoord;
      }
    }
  }
  for (int s = 0; s < kRoutineVertexSamplers; ++s) {
    if (routine.vertexSamplers & (1u << s)) {
      const auto slot = static_cast<std::size_t>(samplerSlot(D3DVERTEXTEXTURESAMPLER0 + s));
      p.vertexSamplers[static_cast<std::size_t>(s)] =
          prepareSampler(state, static_cast<UINT>(slot), call.textures[slot], cache, true);
    }
  }
}

float pointSizeOf(DWORD bits) {
  // The state holds a float's bits. -2 gives 0, 300 gives 256, and NaN or infinity gives 1.
  const float size = std::bit_cast<float>(bits);
  return std::isfinite(size) ? std::clamp(size, 0.0f, 256.0f) : 1.0f;
}

// A depth test with its write as the test alone and the write alone: the
// write passes every pixel and stores its depth as the test would have.
void splitDepth(const DepthStencil& ds, DepthStencil& test, DepthStencil& write) {
  test = ds;
  test.depthWrite = false;
  write = ds;
  write.depthFunc = D3DCMP_ALWAYS;
  // Without depth writes the second half is inactive. Stencil work is not divided here, which is
  // why compileStates splits only when the stencil test is off.
  write.active = ds.depthWrite;
}

// What follows from the states alone; the samplers stay as they were.
void compileStates(const DrawCall& call, bool fastPaths, DrawPipeline& p) {
  const DeviceState& state = *call.state;
  p.clip = clipRect(state, call.targets[0]);
  p.routine = routineOf(state);
  if (p.routine) {
    // A pointer into the state, not a copy: the state must outlive the pipeline, and on a reused
    // pipeline compileDraw reads the constants' present values through it.
    p.pixelConstants = state.pixelConstants.f.data();
    for (int t = 1; t < p.routine->outputs; ++t) {
      const auto target = static_cast<std::size_t>(t);
      p.moreTargets[target - 1] = prepareBlend(state, call.targets[target], target);
    }
  } else {
    p.program = compileStages(state);
    p.shape = matchTextureTimesDiffuse(p.program);
  }
  p.alphaTest = prepareAlphaTest(state);
  p.depthStencil = prepareDepthStencil(state, call.depthStencil);
  p.blend = prepareBlend(state, call.targets[0]);
  // The alpha test can be folded away when the pixels it rejects would change nothing: depth and
  // stencil are inactive, and either no colour is written or, under SourceOver, alpha 0 adds
  // nothing and keeps the target whole. GREATER with a reference of 128 stays, as alpha 100 would
  // show.
  p.alphaTestFolded = p.alphaTest.enabled && !p.depthStencil.active &&
                      (p.blend.mode == Blend::Mode::Skip ||
                       (p.blend.mode == Blend::Mode::SourceOver && rejectsOnlyZero(p.alphaTest)));
  p.cullMode = state.renderStates[D3DRS_CULLMODE];
  p.fillMode = state.renderStates[D3DRS_FILLMODE];
  p.lastPixel = state.renderStates[D3DRS_LASTPIXEL] != 0;
  p.pointSize = pointSizeOf(state.renderStates[D3DRS_POINTSIZE]);
  // The complete depth and stencil test may precede shading only if nothing afterwards can reject
  // the pixel; otherwise a discarded pixel would already have written its depth.
  p.testsFirst =
      fastPaths && p.depthStencil.active && !p.testsAlpha() && !(p.routine && p.routine->discards);
  // Where a later rejection is possible, the depth comparison can still run early while the write
  // waits. Stencil rules this out, as its update would have to wait too.
  p.testsDepthEarly =
      fastPaths && !p.testsFirst && p.depthStencil.depthTest && !p.depthStencil.stencilTest;
  if (p.testsDepthEarly) {
    splitDepth(p.depthStencil, p.earlyDepth, p.lateDepth);
  }
  p.packsRows = p.routine && p.routine->shade && p.routine->positionFree &&
                (p.testsFirst || p.testsDepthEarly);
}

// The samplers of the textures the states read, and what follows from
// whether they have texels.
void compileTextures(const DrawCall& call, TextureCache& cache, bool fastPaths, DrawPipeline& p) {
  p.varyings = {};
  if (p.routine) {
    prepareRoutineSamplers(call, cache, p);
  } else {
    for (int s = 0; s < p.program.count; ++s) {
      if (p.program.readsTexture(s)) {
        p.samplers[static_cast<std::size_t>(s)] = prepareSampler(
            *call.state, static_cast<UINT>(s), call.textures[static_cast<std::size_t>(s)], cache);
      }
    }
    p.varyings = layoutVaryings(p.program, p.samplers);
  }
  const bool quadWrite = p.blend.mode == Blend::Mode::SourceOver ||
                         (p.blend.mode == Blend::Mode::Replace && p.blend.writesAll());
  p.fusedWrite =
      fastPaths && quadWrite && !p.needsLiveMask() && p.shape.matches && p.samplers[0].hasTexels();
  p.fastQuads = p.fusedWrite && p.fillMode == D3DFILL_SOLID;
  if (p.fusedWrite) {
    // Turned and scaled sprites sample texture 0 through its cells.
    prepareCells(p.samplers[0], call.textures[0], cache);
  }
  // Under SourceOver a pixel of alpha 0 leaves the target as it was, while Replace would write it,
  // so the columns are prepared for SourceOver alone.
  if (p.fastQuads && p.blend.mode == Blend::Mode::SourceOver) {
    prepareVisibleColumns(p.samplers[0], call.textures[0], cache);
  }
}

// What every draw reads afresh: its textures and, for a routine, what its
// prepare step works out from the constants.
void compileDraw(const DrawCall& call, TextureCache& cache, bool fastPaths, DrawPipeline& p) {
  compileTextures(call, cache, fastPaths, p);
  if (!p.routine) {
    return;
  }
  if (p.routine->prepare) {
    p.routine->prepare(p.pixelConstants, p.routineDraw);
  }
  // A routine that does not say which varyings it uses gets all bits set.
  p.routineVaryings =
      p.routine->pixelVaryings ? p.routine->pixelVaryings(p.pixelConstants) : ~std::uint32_t{0};
  const bool argb32 = p.blend.mode != Blend::Mode::Skip && p.blend.mode != Blend::Mode::Float;
  p.routineColors = argb32 && !p.testsAlpha() && p.routine->writesColors &&
                    p.routine->writesColors(p.pixelConstants);
}

}  // namespace

bool sameView(const SurfaceView& a, const SurfaceView& b) {
  return a.bits == b.bits && a.width == b.width && a.height == b.height && a.pitch == b.pitch &&
         a.format == b.format && a.image == b.image;
}

DrawPipeline compilePipeline(const DrawCall& call, TextureCache& cache, bool fastPaths) {
  DrawPipeline p;
  compileStates(call, fastPaths, p);
  compileDraw(call, cache, fastPaths, p);
  return p;
}

// The reference is to the cache's single pipeline, which the next call overwrites.
const DrawPipeline& PipelineCache::compile(const DrawCall& call, TextureCache& cache,
                                           bool fastPaths) {
  if (matches(call, fastPaths)) {
    compileDraw(call, cache, fastPaths, pipeline_);
  } else {
    pipeline_ = compilePipeline(call, cache, fastPaths);
    remember(call, fastPaths);
  }
  return pipeline_;
}

bool PipelineCache::matches(const DrawCall& call, bool fastPaths) const {
  // The state is compared by address, so generation has to change whenever its contents do.
  // Textures are no part of the key because compileDraw prepares them on a hit as well.
  return valid_ && key_.state == call.state && key_.generation == call.generation &&
         key_.fastPaths == fastPaths &&
         std::equal(key_.targets.begin(), key_.targets.end(), call.targets.begin(), sameView) &&
         sameView(key_.depthStencil, call.depthStencil);
}

// Everything compileStates reads from the call has to be in the key, or a stale pipeline would be
// reused.
void PipelineCache::remember(const DrawCall& call, bool fastPaths) {
  key_.state = call.state;
  key_.generation = call.generation;
  key_.fastPaths = fastPaths;
  key_.targets = call.targets;
  key_.depthStencil = call.depthStencil;
  valid_ = true;
}

}  // namespace platform::d3d9
