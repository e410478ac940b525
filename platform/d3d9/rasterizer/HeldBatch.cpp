#include "platform/d3d9/rasterizer/HeldBatch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

#include <platform/d3d9/rasterizer/ParallelFor.h>
#include <platform/d3d9/rasterizer/SpanRenderer.h>

namespace platform::d3d9 {
namespace {

// Below this many pixels (bounding boxes summed) a draw is not worth
// waking other threads for.
constexpr std::uint64_t kParallelPixels = 32768;
// Rows of a band: 64 rows of a 1024-pixel target are 256 KB, at home in
// the second-level cache; fewer rows would cut sprites into more pieces,
// each paying its own setup.
constexpr int kBandRows = 64;
constexpr int kMinBandRows = 8;
// Bands per thread at least, so that threads finishing early take more:
// each a small share of the work, so that a thread woken late, or one
// meeting the busiest rows (a crowd amid the picture), ends little after
// the others.
constexpr int kBandsPerThread = 8;

// Runs of primitives (kRunPrimitives) are assembled side by side only
// when there are this many of them.
constexpr std::size_t kParallelRuns = 4;

}  // namespace

bool HeldTargets::operator==(const HeldTargets& other) const {
  return std::equal(targets.begin(), targets.end(), other.targets.begin(), sameView) &&
         sameView(depth, other.depth);
}

bool HeldTargets::joinedBy(const DrawCall& call) const {
  if (!std::equal(targets.begin(), targets.end(), call.targets.begin(), sameView) ||
      !sameView(depth, call.depthStencil)) {
    return false;
  }
  const std::less<const Image*> before;
  for (const TextureView& texture : call.textures) {
    if (!texture) {
      continue;
    }
    const Image* end = texture.images + std::size_t{texture.levels} * texture.faces;
    const auto sampled = [&](const SurfaceView& target) {
      return target.image && !before(target.image, texture.images) && before(target.image, end);
    };
    if (std::any_of(targets.begin(), targets.end(), sampled) || sampled(depth)) {
      return false;
    }
  }
  return true;
}

int HeldBatch::find(const DrawCall& call, bool fast) const {
  for (std::size_t i = pipelineCount_; i-- > 0;) {
    if (kept_[i]->matches(call, fast)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::uint8_t HeldBatch::keep(const DrawCall& call, const DrawPipeline& pipeline, bool fast) {
  if (pipelineCount_ == 0) {
    targets_ = {call.targets, call.depthStencil};
  }
  if (kept_.size() == pipelineCount_) {
    kept_.push_back(std::make_unique<KeptPipeline>());
  }
  KeptPipeline& kept = *kept_[pipelineCount_];
  kept.pipeline = pipeline;
  kept.state = call.state;
  kept.generation = call.generation;
  kept.pixelConstantsVersion = call.pixelConstantsVersion;
  kept.fastPaths = fast;
  kept.textures = call.textures;
  kept.samplerStates = call.state->samplerStates;
  if (pipeline.routine) {
    kept.pixelConstants = call.state->pixelConstants.f;
    kept.pipeline.pixelConstants = kept.pixelConstants.data();
  }
  pipelineAt_[pipelineCount_] = &kept.pipeline;
  return static_cast<std::uint8_t>(pipelineCount_++);
}

bool HeldBatch::KeptPipeline::matches(const DrawCall& call, bool fast) const {
  if (call.state != state || call.generation != generation || fast != fastPaths) {
    return false;
  }
  const ShadingRoutine* routine = pipeline.routine;
  if (!routine) {
    // A stage's sampler has the slot of the stage's number.
    const StageProgram& program = pipeline.program;
    for (int stage = 0; stage < program.count; ++stage) {
      if (program.readsTexture(stage) && !samplesAlike(call, static_cast<std::size_t>(stage))) {
        return false;
      }
    }
    return true;
  }
  for (std::uint32_t s = routine->samplers; s; s &= s - 1) {
    if (!samplesAlike(call, static_cast<std::size_t>(std::countr_zero(s)))) {
      return false;
    }
  }
  for (std::uint32_t s = routine->vertexSamplers; s; s &= s - 1) {
    const int slot =
        samplerSlot(D3DVERTEXTEXTURESAMPLER0 + static_cast<DWORD>(std::countr_zero(s)));
    if (!samplesAlike(call, static_cast<std::size_t>(slot))) {
      return false;
    }
  }
  if (call.pixelConstantsVersion != 0 && call.pixelConstantsVersion == pixelConstantsVersion) {
    return true;  // no constant written since
  }
  // Bit for bit: a routine may tell -0 from 0.
  return std::memcmp(pixelConstants.data(), call.state->pixelConstants.f.data(),
                     sizeof(pixelConstants)) == 0;
}

bool HeldBatch::KeptPipeline::samplesAlike(const DrawCall& call, std::size_t slot) const {
  return textures[slot] == call.textures[slot] &&
         samplerStates[slot] == call.state->samplerStates[slot];
}

void HeldBatch::hold(DrawCall& call, std::uint8_t index, bool fast) {
  draws_.hold(call, *pipelineAt_[index], index, fast);
}

void HeldBatch::holdFills(ImageFills& fills, const HeldTargets& targets) {
  std::swap(fills_, fills);
  targets_ = targets;
}

void HeldBatch::draw() {
  if (draws_.count() > 0) {
    assembleHeld();
  }
  if (runCount_ > 0 || !fills_.empty()) {
    execute();
  }
  fills_.done();
  runCount_ = 0;
  primitives_ = 0;
  pipelineCount_ = 0;
}

void HeldBatch::assemble(const DrawCall& call, const ProcessedVertices& vertices,
                         std::uint8_t index, UINT first, UINT count, bool parallel) {
  const std::size_t runs = (count + kRunPrimitives - 1) / kRunPrimitives;
  // The primitives' runs follow those assembled before them and not yet
  // drawn; a few primitives join the last of them while it has room.
  const bool joins =
      runs == 1 && runCount_ > 0 && runs_[runCount_ - 1].primitives + count <= kRunPrimitives;
  const std::size_t firstRun = joins ? runCount_ - 1 : runCount_;
  runCount_ = firstRun + runs;
  if (runs_.size() < runCount_) {
    runs_.resize(runCount_);
  }
  parallelFor(static_cast<int>(runs), runs >= kParallelRuns && parallel, [&](int r) {
    Run& run = runs_[firstRun + static_cast<std::size_t>(r)];
    if (!joins) {
      run.clear();
    }
    const UINT start = static_cast<UINT>(r) * kRunPrimitives;
    assemblePiece(run, call, vertices, index, first + start,
                  std::min(kRunPrimitives, count - start));
  });
}

// The held draws' vertices processed and their primitives assembled, in
// runs laid out as drawing them one after the other would: nothing is
// assembled but them.
void HeldBatch::assembleHeld() {
  draws_.processShared();
  layOutHeldRuns();
  parallelFor(static_cast<int>(runCount_), runCount_ >= kParallelRuns, [&](int r) {
    const auto at = static_cast<std::size_t>(r);
    Run& run = runs_[at];
    run.clear();
    thread_local ProcessedVertices scratch;  // kept from draw to draw
    for (std::uint32_t p = runPieces_[at]; p < runPieces_[at + 1]; ++p) {
      const Piece& piece = pieces_[p];
      assemblePiece(run, draws_.callOf(piece.draw), draws_.verticesOf(piece.draw, scratch),
                    draws_[piece.draw].pipeline, piece.first, piece.count);
    }
  });
  draws_.clear();
}

// Each draw's primitives in runs of kRunPrimitives; a few primitives join
// the last run while it has room.
void HeldBatch::layOutHeldRuns() {
  pieces_.clear();
  runPieces_.clear();
  UINT last = kRunPrimitives;  // primitives in the last run: none to join at first
  for (std::size_t d = 0; d < draws_.count(); ++d) {
    const auto draw = static_cast<std::uint32_t>(d);
    const UINT count = draws_.callOf(d).primitiveCount;
    if (count > 0 && last + count <= kRunPrimitives) {
      pieces_.push_back({draw, 0, count});
      last += count;
      continue;
    }
    for (UINT first = 0; first < count; first += kRunPrimitives) {
      runPieces_.push_back(static_cast<std::uint32_t>(pieces_.size()));
      last = std::min(kRunPrimitives, count - first);
      pieces_.push_back({draw, first, last});
    }
  }
  runPieces_.push_back(static_cast<std::uint32_t>(pieces_.size()));
  runCount_ = runPieces_.size() - 1;
  if (runs_.size() < runCount_) {
    runs_.resize(runCount_);
  }
}

void HeldBatch::assemblePiece(Run& run, const DrawCall& call, const ProcessedVertices& vertices,
                              std::uint8_t index, UINT first, UINT count) {
  const DrawPipeline& pipeline = *pipelineAt_[index];
  const std::size_t from = run.items.order.size();
  FastQuads quads(pipeline, run.taps);
  PrimitiveAssembler assembler(pipeline, vertices, pipeline.fastQuads ? &quads : nullptr);
  assembler.assemble(call, first, count, run.items);
  run.primitives += count;
  for (std::size_t i = from; i < run.items.order.size(); ++i) {
    run.items.order[i].pipeline = index;
  }
}
void HeldBatch::bin(int top, int rows, int bandRows) {
  const auto bands = static_cast<std::size_t>((rows + bandRows - 1) / bandRows);
  bandStarts_.assign(bands + 1, 0);
  // Every item's first and last band, found once for both passes.
  itemBands_.clear();
  for (std::size_t r = 0; r < runCount_; ++r) {
    for (const ItemList::Ref& item : runs_[r].items.order) {
      const auto first = static_cast<std::uint32_t>((item.top - top) / bandRows);
      const auto last = static_cast<std::uint32_t>((item.bottom - 1 - top) / bandRows);
      itemBands_.push_back({first, last});
      for (std::size_t b = first; b <= last; ++b) {
        ++bandStarts_[b + 1];
      }
    }
  }
  for (std::size_t b = 0; b < bands; ++b) {
    bandStarts_[b + 1] += bandStarts_[b];
  }
  bandEntries_.resize(bandStarts_[bands]);
  bandNext_.assign(bandStarts_.begin(), bandStarts_.end() - 1);
  std::size_t at = 0;
  for (std::size_t r = 0; r < runCount_; ++r) {
    const std::size_t count = runs_[r].items.order.size();
    for (std::size_t i = 0; i < count; ++i, ++at) {
      const BandEntry entry = entryOf(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(i));
      for (std::size_t b = itemBands_[at].first; b <= itemBands_[at].last; ++b) {
        bandEntries_[bandNext_[b]++] = entry;
      }
    }
  }
}

HeldBatch::BandEntry HeldBatch::entryOf(std::uint32_t run, std::uint32_t ref) const {
  BandEntry entry{{}, run, ref};
  const ItemList& items = runs_[run].items;
  const ItemList::Ref& item = items.order[ref];
  if (item.kind == ItemList::Kind::Quad) {
    entry.rows = FastQuads::inPlaceRows(*pipelineAt_[item.pipeline], items.quads[item.index]);
  }
  return entry;
}

// Whether entry `next` is the triangle after the one of `entry`.
bool HeldBatch::pairs(const BandEntry& entry, const BandEntry& next) const {
  const ItemList& items = runs_[entry.run].items;
  return next.run == entry.run && next.ref == entry.ref + 1 &&
         items.order[next.ref].kind == ItemList::Kind::Triangle;
}

void HeldBatch::execute() {
  // Bands cover the rows the fills and items reach, no more: a small
  // draw visits a band or two, not every band of the target.
  std::uint64_t area = fills_.bytes() / sizeof(std::uint32_t);
  int top = std::numeric_limits<int>::max();
  int bottom = std::numeric_limits<int>::min();
  if (!fills_.empty()) {
    top = static_cast<int>(fills_.top());
    bottom = static_cast<int>(fills_.bottom());
  }
  for (std::size_t r = 0; r < runCount_; ++r) {
    const ItemList& items = runs_[r].items;
    area += items.area;
    top = std::min(top, items.top);
    bottom = std::max(bottom, items.bottom);
  }
  if (top >= bottom) {
    return;
  }
  const int rows = bottom - top;
  const int threads = WorkerPool::threads();
  const bool parallel = threads > 1 && area >= kParallelPixels;
  int bandRows = kBandRows;
  if (parallel) {
    bandRows = std::clamp(rows / (threads * kBandsPerThread), kMinBandRows, kBandRows);
  }
  bin(top, rows, bandRows);
  const int bands = static_cast<int>(bandStarts_.size()) - 1;
  parallelFor(bands, parallel, [&](int band) {
    const auto b = static_cast<std::size_t>(band);
    const int first = top + band * bandRows;
    const int last = std::min(first + bandRows, bottom);
    fills_.rows(static_cast<UINT>(first), static_cast<UINT>(last));
    if (bandStarts_[b] == bandStarts_[b + 1]) {
      return;
    }
    thread_local FastQuads::Scratch scratch;  // kept from draw to draw
    const std::uint32_t end = bandStarts_[b + 1];
    for (std::uint32_t e = bandStarts_[b]; e < end; ++e) {
      if (bandEntries_[e].rows.write) {
        bandEntries_[e].rows.render(first, last);
        continue;
      }
      Run& run = runs_[bandEntries_[e].run];
      const ItemList::Ref& ref = run.items.order[bandEntries_[e].ref];
      const DrawPipeline& pipeline = *pipelineAt_[ref.pipeline];
      SpanRenderer spans(pipeline);
      if (ref.kind == ItemList::Kind::Triangle) {
        const TriangleItem& item = run.items.triangles[ref.index];
        if (item.pairsWithNext && e + 1 < end && pairs(bandEntries_[e], bandEntries_[e + 1])) {
          spans.renderPair(item, run.items.triangles[ref.index + 1], first, last);
          ++e;
        } else {
          spans.render(item, first, last);
        }
      } else {
        FastQuads(pipeline, run.taps).render(run.items.quads[ref.index], first, last, scratch);
      }
    }
  });
}

}  // namespace platform::d3d9
