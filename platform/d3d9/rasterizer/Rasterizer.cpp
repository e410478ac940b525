#include "platform/d3d9/rasterizer/Rasterizer.h"

#include <atomic>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/WorkerPool.h>

namespace platform::d3d9 {
namespace {

std::atomic<bool> fastPaths{true};

}  // namespace

void useRasterizerFastPaths(bool enabled) {
  fastPaths.store(enabled, std::memory_order_relaxed);
}

bool useRasterKernels(const char* name) {
  return chooseRasterKernels(name);
}

void Rasterizer::draw(DrawCall& call) {
  ++stats_.draws;
  stats_.primitives += call.primitiveCount;
  borrower_ = call.verticesHeld ? &call : nullptr;
  if (begin(call)) {
    drawPrimitives(call, 0, call.primitiveCount);
  }
  borrower_ = nullptr;
}

void Rasterizer::drawRuns(DrawCall& call, const std::vector<TextureRun>& runs) {
  stats_.draws += runs.size();
  stats_.primitives += call.primitiveCount;
  if (!begin(call)) {
    return;
  }
  // The runs are assembled as they come, after the draws held before them.
  if (sent_ || batch_->draws().count() > 0) {
    drawHeld();
  }
  holding_ = true;
  UINT first = 0;
  for (const TextureRun& run : runs) {
    call.textures[0] = run.texture;
    drawPrimitives(call, first, run.primitives);
    first += run.primitives;
  }
  holding_ = false;
  finish();
}

void Rasterizer::clear(ImageFills& fills, const HeldTargets& targets) {
  if (batch_->holds()) {
    if (WorkerPool::threads() > 1) {
      send();
    } else {
      drawHeld();
    }
  }
  // Draws joining the fills join the batch sent too (drawPrimitives): the
  // fills wait for it unless they write its targets.
  if (sent_ && !(*sent_ == targets)) {
    awaitSent();
  }
  batch_->holdFills(fills, targets);
}

void Rasterizer::finish() {
  drawHeld();
  cache_.trim();
}

// Whether the call can draw at all; its vertices are still to be processed.
bool Rasterizer::begin(const DrawCall& call) {
  if (!call.state || !call.targets[0]) {
    return false;
  }
  processed_.reset();
  return true;
}

// Primitives [first, first + count) of the call, with the call's textures.
void Rasterizer::drawPrimitives(DrawCall& call, UINT first, UINT count) {
  // A routine draw is kept for later where other threads can share its
  // vertices; with one thread, or within drawRuns, its vertices are
  // processed and its primitives assembled at once, while they are in the
  // cache. Draws of the two kinds are not held together.
  const bool later = !holding_ && WorkerPool::threads() > 1;
  HeldBatch& batch = *batch_;
  const bool mixes = later ? batch.runCount() > 0 : batch.draws().count() > 0;
  if (batch.holds()) {
    // The held draws and fills joined the batch sent, if any: a call that
    // joins them joins it too.
    if (mixes || !batch.targets().joinedBy(call)) {
      drawHeld();
    }
  } else if (sent_ && !sent_->joinedBy(call)) {
    awaitSent();
  }
  const bool fast = fastPaths.load(std::memory_order_relaxed);
  int index = batch.find(call, fast);
  if (index < 0) {
    const DrawPipeline& compiled = pipelines_.compile(call, cache_, fast);
    // Fixed-function draws are held within one drawRuns call only: their
    // pipelines share the states of the call.
    if (!holding_ && !compiled.routine) {
      drawNow(call, compiled, first, count);
      return;
    }
    if (compiled.drawsNothing()) {
      return;
    }
    index = keep(call, compiled, fast);
  }
  const auto held = static_cast<std::uint8_t>(index);
  if (later) {
    batch.hold(call, held, fast);
    borrower_ = nullptr;
    // The held draws share their targets; nothing reads a target's stamp
    // before they are drawn (a draw sampling one has them drawn first).
    if (batch.draws().count() == 1) {
      touchTargets(call);
    }
  } else {
    prepare(call, held, first, count);
  }
  batch.count(count);
  if (holding_) {
    return;
  }
  const std::size_t primitives = batch.primitives();
  if (!later) {
    if (primitives >= kAssembledPrimitives) {
      finish();
    }
  } else if (primitives >= kHeldPrimitives || batch.draws().bytes() >= kHeldBytes ||
             (primitives >= kSentPrimitives && !sender_.busy())) {
    send();
  }
}

void Rasterizer::forgetTexture(const Image* images, std::size_t count) {
  drawHeld();
  cache_.forget(images, count);
}

void Rasterizer::drawNow(const DrawCall& call, const DrawPipeline& pipeline, UINT first,
                         UINT count) {
  drawHeld();
  if (!pipeline.drawsNothing()) {
    batch_->drawAlone(pipeline);
    prepare(call, 0, first, count);
    batch_->draw();
  }
  cache_.trim();
}

void Rasterizer::prepare(const DrawCall& call, std::uint8_t index, UINT first, UINT count) {
  const DrawPipeline& pipeline = batch_->pipeline(index);
  if (pipeline.routine || processed_ != pipeline.varyings) {
    processVertices(call, pipeline.varyings, pipeline.routine, pipeline.vertexSamplers.data(),
                    fastPaths.load(std::memory_order_relaxed), vertices_);
    processed_ = pipeline.routine ? std::nullopt : std::optional(pipeline.varyings);
  }
  batch_->assemble(call, vertices_, index, first, count, !holding_);
  touchTargets(call);
}

void Rasterizer::touchTargets(const DrawCall& call) {
  for (const SurfaceView& target : call.targets) {
    if (target.image) {
      target.image->touch();
    }
  }
}

std::uint8_t Rasterizer::keep(const DrawCall& call, const DrawPipeline& pipeline, bool fast) {
  if (batch_->full()) {
    drawHeld();
  }
  return batch_->keep(call, pipeline, fast);
}

// Draws what is held and what was sent, in order, on this thread and the
// worker pool's.
void Rasterizer::drawHeld() {
  if (borrower_) {
    batch_->draws().lend(*borrower_);
    borrower_ = nullptr;
  }
  awaitSent();
  batch_->draw();
}

// Hands the held draws to the batch thread, once the batch sent before is
// drawn, and holds the next ones in the other batch.
void Rasterizer::send() {
  awaitSent();
  HeldBatch& batch = *batch_;
  sent_ = batch.targets();
  batch_ = &batches_[batch_ == &batches_[0] ? 1 : 0];
  sender_.start([](void* held) { static_cast<HeldBatch*>(held)->draw(); }, &batch,
                WorkerPool::threads());
}

void Rasterizer::awaitSent() {
  if (sent_) {
    sender_.wait();
    sent_.reset();
  }
}

}  // namespace platform::d3d9
