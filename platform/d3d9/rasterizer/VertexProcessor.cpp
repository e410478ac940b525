/*
 * Turns a draw's vertices into records, in blocks that threads can fill independently. The
 * varyings the pixel stages read fix part of each record's width. A VertexPass built from that
 * layout sizes the output once, before any block writes its own range.
 */
#include "platform/d3d9/rasterizer/VertexProcessor.h"

#include <algorithm>

#include <platform/d3d9/rasterizer/ParallelFor.h>
#include <platform/d3d9/rasterizer/PrimitiveAssembler.h>
#include <platform/d3d9/rasterizer/VertexPass.h>

namespace platform::d3d9 {
VaryingLayout layoutVaryings(const StageProgram& program,
                             const std::array<SamplerSetup, kPixelSamplers>& samplers) {
  VaryingLayout layout;
  if (program.readsDiffuse) {
    layout.diffuse = layout.count;
    layout.count += 4;
  }
  if (program.readsSpecular) {
    layout.specular = layout.count;
    layout.count += 4;
  }
  for (int s = 0; s < program.count; ++s) {
    // A stage without texels keeps -1 and takes no room: with diffuse and only stage 1 textured,
    // diffuse is at 0, texcoord[1] at 4 and count is 6.
    if (program.readsTexture(s) && samplers[static_cast<std::size_t>(s)].hasTexels()) {
      layout.texcoord[static_cast<std::size_t>(s)] = layout.count;
      layout.count += 2;
    }
  }
  return layout;
}

std::size_t vertexBlock(std::size_t vertices, UINT primitives) {
  constexpr std::size_t kFewest = 32;
  constexpr std::size_t kMost = 256;
  const std::size_t perRun = vertices * kRunPrimitives;
  // Zero primitives count as one, which keeps the division below defined.
  const std::size_t each = std::max<std::size_t>(1, primitives);
  return std::clamp((perRun + each - 1) / each, kFewest, kMost);
}

bool takesScreenSetup(const DrawCall& call, const ShadingRoutine* routine) {
  return call.pretransformed && !routine;
}

void processVertices(const DrawCall& call, const VaryingLayout& layout,
                     const ShadingRoutine* routine, const SamplerSetup* vertexSamplers,
                     bool fastPaths, ProcessedVertices& out) {
  const VertexPass pass(call, layout, routine, vertexSamplers, call.state->vertexConstants.f.data(),
                        fastPaths);
  const UINT count = call.vertices.count;
  pass.layOut(count, out);
  const auto size = static_cast<UINT>(vertexBlock(count, call.primitiveCount));
  // Rounded up for a short last block: 1000 vertices by 256 make 4 blocks, the last covering 768
  // to 999. No vertices make no blocks.
  const int blocks = static_cast<int>((count + size - 1) / size);
  parallelFor(blocks, count >= kParallelVertices, [&](int block) {
    const UINT first = static_cast<UINT>(block) * size;
    pass.process(call, first, std::min(first + size, count), out);
  });
}

}  // namespace platform::d3d9
