#include "platform/d3d9/rasterizer/HeldDraws.h"

#include <algorithm>
#include <bit>
#include <bitset>

#include <platform/d3d9/rasterizer/ParallelFor.h>

namespace platform::d3d9 {
namespace {

bool isZero(const std::array<float, 4>& c) {
  const auto bits = std::bit_cast<std::array<std::uint32_t, 4>>(c);
  return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

}  // namespace

// Worked out once for the draws of a routine in a row.
std::size_t HeldDraws::constantsRead(const ShadingRoutine* routine) {
  if (routine == readsOf_) {
    return reads_;
  }
  readsOf_ = routine;
  reads_ = 0;
  if (routine) {
    const std::bitset<kRoutineVertexConstants>& reads = routine->vertexConstants;
    reads_ = reads.none() ? kRoutineVertexConstants : 0;
    for (std::size_t r = reads_; r < reads.size(); ++r) {
      reads_ = reads.test(r) ? r + 1 : reads_;
    }
  }
  return reads_;
}

void HeldDraws::hold(DrawCall& call, const DrawPipeline& pipeline, std::uint8_t index,
                     bool fastPaths) {
  if (draws_.size() == count_) {
    draws_.emplace_back();
  }
  HeldDraw& draw = draws_[count_++];
  // The copy holds the registers the routine reads. Those after the last
  // that is not zero (bit for bit) are zero in it already, or made so.
  const auto& constants = call.state->vertexConstants.f;
  const std::size_t read = constantsRead(pipeline.routine);
  std::size_t set = read;
  while (set > 0 && isZero(constants[set - 1])) {
    --set;
  }
  draw.constants.resize(read);
  std::copy_n(constants.begin(), set, draw.constants.begin());
  const std::size_t zeroed = std::min(draw.constantsSet, read);
  if (zeroed > set) {
    std::fill(draw.constants.begin() + static_cast<std::ptrdiff_t>(set),
              draw.constants.begin() + static_cast<std::ptrdiff_t>(zeroed), std::array<float, 4>{});
  }
  draw.constantsSet = set;
  // The pass finds the elements in the call's vertices, which it keeps.
  draw.pass = VertexPass(call, pipeline.varyings, pipeline.routine, pipeline.vertexSamplers.data(),
                         draw.constants.data(), fastPaths);
  draw.pipeline = index;
  const auto at = static_cast<std::uint32_t>(count_ - 1);
  const int owner = call.verticesHeld ? ownerOf(call.vertexSource) : -1;
  UINT vertices = call.vertices.count;
  if (owner >= 0) {
    draw.owner = owners_[static_cast<std::size_t>(owner)].draw;
    vertices = owners_[static_cast<std::size_t>(owner)].vertices;
  } else {
    draw.owner = at;
    own(draw, call);
  }
  bytes_ += std::size_t{vertices} * (static_cast<std::size_t>(draw.pass.recordFloats()) + 1) *
                sizeof(float) +
            draw.constants.size() * sizeof(draw.constants[0]);
}

// The call's vertices and indices become the draw's.
void HeldDraws::own(HeldDraw& draw, DrawCall& call) {
  DrawCall& held = draw.call;
  held.type = call.type;
  held.primitiveCount = call.primitiveCount;
  held.pretransformed = call.pretransformed;
  held.instance = call.instance;
  held.instanceVertices = call.instanceVertices;
  held.indices.swap(call.indices);
  held.vertices.elements.swap(call.vertices.elements);
  held.vertices.data.swap(call.vertices.data);
  held.vertices.count = call.vertices.count;
  bytes_ += (held.vertices.data.size() + held.indices.size()) * sizeof(float);
  if (call.vertexSource != 0) {
    owners_[nextOwner_++ % owners_.size()] = {call.vertexSource, draw.owner, held.vertices.count};
  }
}

int HeldDraws::ownerOf(std::uint64_t source) const {
  if (source == 0) {
    return -1;
  }
  const auto found = std::find_if(owners_.begin(), owners_.end(),
                                  [source](const Owner& owner) { return owner.source == source; });
  return found == owners_.end() ? -1 : static_cast<int>(found - owners_.begin());
}

void HeldDraws::lend(DrawCall& call) const {
  const Owner& owner = owners_[static_cast<std::size_t>(ownerOf(call.vertexSource))];
  const DrawCall& held = draws_[owner.draw].call;
  call.indices.assign(held.indices.begin(), held.indices.end());
  call.vertices.data.assign(held.vertices.data.begin(), held.vertices.data.end());
  call.vertices.count = held.vertices.count;
  call.instanceVertices = held.instanceVertices;
  call.verticesHeld = false;
}

void HeldDraws::processShared() {
  blocks_.clear();
  std::size_t vertices = 0;
  for (std::size_t d = 0; d < count_; ++d) {
    HeldDraw& draw = draws_[d];
    const DrawCall& call = callOf(d);
    if (!sharesVertices(call.primitiveCount)) {
      continue;
    }
    const UINT count = call.vertices.count;
    draw.pass.layOut(count, draw.vertices);
    const auto size = static_cast<UINT>(vertexBlock(count, call.primitiveCount));
    for (UINT first = 0; first < count; first += size) {
      blocks_.push_back({static_cast<std::uint32_t>(d), first, std::min(first + size, count)});
    }
    vertices += count;
  }
  parallelFor(static_cast<int>(blocks_.size()), vertices >= kParallelVertices, [&](int b) {
    const Block& block = blocks_[static_cast<std::size_t>(b)];
    HeldDraw& draw = draws_[block.draw];
    draw.pass.process(callOf(block.draw), block.first, block.end, draw.vertices);
  });
}

const ProcessedVertices& HeldDraws::verticesOf(std::size_t d, ProcessedVertices& scratch) const {
  const HeldDraw& draw = draws_[d];
  const DrawCall& call = callOf(d);
  if (sharesVertices(call.primitiveCount)) {
    return draw.vertices;
  }
  const UINT count = call.vertices.count;
  draw.pass.layOut(count, scratch);
  draw.pass.process(call, 0, count, scratch);
  return scratch;
}

void HeldDraws::clear() {
  count_ = 0;
  bytes_ = 0;
  owners_ = {};
  readsOf_ = nullptr;
}

}  // namespace platform::d3d9
