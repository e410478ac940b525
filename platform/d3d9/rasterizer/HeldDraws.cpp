/*
 * Queues draws so that their vertex work can be done later and shared. hold() compares a draw's
 * constants and pass with the latest ones kept, and looks its vertices up by source among a few
 * recent owners. processShared() must run before verticesOf() is asked for a larger draw, whose
 * records it fills. clear() rewinds the counters but keeps the arrays, so slots past a counter
 * hold old data.
 */
#include "platform/d3d9/rasterizer/HeldDraws.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>

#include <platform/d3d9/rasterizer/ParallelFor.h>

namespace platform::d3d9 {
namespace {

// Tests bits, not values: -0.0f is 0x80000000 and does not count as zero, so its sign survives
// when trailing registers are rewritten as zeros.
bool isZero(const std::array<float, 4>& c) {
  const auto bits = std::bit_cast<std::array<std::uint32_t, 4>>(c);
  return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

// The transforms a vertex pass reads.
constexpr std::array<D3DTRANSFORMSTATETYPE, 3> kPassTransforms = {D3DTS_WORLD, D3DTS_VIEW,
                                                                  D3DTS_PROJECTION};

const D3DMATRIX& passTransform(const DeviceState& state, D3DTRANSFORMSTATETYPE which) {
  return state.transforms[static_cast<std::size_t>(transformSlot(which))];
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
    // Registers 0 and 7 declared give 8, gaps included; with none declared the loop starts at its
    // end and the full count stands.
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
  draw.constants = keepConstants(call, pipeline.routine);
  // This has to precede own(), which swaps away the element list that the comparison and a new
  // pass read.
  draw.pass = passFor(call, pipeline, index, fastPaths);
  draw.pipeline = index;
  const auto at = static_cast<std::uint32_t>(count_ - 1);
  const int owner = call.verticesHeld ? ownerOf(call.vertexSource) : -1;
  UINT vertices = call.vertices.count;
  if (owner >= 0) {
    // This draw's own call is left untouched and may hold an earlier batch's arrays, so its
    // vertices must be reached through callOf().
    draw.owner = owners_[static_cast<std::size_t>(owner)].draw;
    vertices = owners_[static_cast<std::size_t>(owner)].vertices;
  } else {
    draw.owner = at;
    own(draw, call);
  }
  // 100 vertices of 11 record floats and 20 registers add 100 * 12 * 4 + 20 * 16 = 5120 bytes,
  // even when the registers are shared.
  bytes_ += std::size_t{vertices} *
                (static_cast<std::size_t>(passes_[draw.pass].recordFloats()) + 1) * sizeof(float) +
            constantsRead(pipeline.routine) * sizeof(constants_[0]);
}

// The registers after the last that is not zero (bit for bit) are made
// zero; a draw whose registers are those of the draw before shares them.
std::uint32_t HeldDraws::keepConstants(const DrawCall& call, const ShadingRoutine* routine) {
  const auto& constants = call.state->vertexConstants.f;
  const std::size_t read = constantsRead(routine);
  std::size_t set = read;
  // With 8 registers read and the last two zero, set ends at 6.
  while (set > 0 && isZero(constants[set - 1])) {
    --set;
  }
  // Equal read and set mean both tails are zeros, so comparing the first set registers is enough.
  // The constantsUsed_ test rules out a lastConstants_ left over from before clear().
  if (constantsUsed_ > 0 && read == lastRead_ && set == lastSet_ &&
      std::memcmp(constants.data(), constants_.data() + lastConstants_,
                  set * sizeof(constants_[0])) == 0) {
    return static_cast<std::uint32_t>(lastConstants_);
  }
  const std::size_t at = constantsUsed_;
  if (constants_.size() < at + read) {
    constants_.resize(at + read);
  }
  const auto first = constants_.begin() + static_cast<std::ptrdiff_t>(at);
  std::copy_n(constants.begin(), set, first);
  // Reused storage still holds old values, and the routine may read these registers, so the zeros
  // are written out.
  std::fill(first + static_cast<std::ptrdiff_t>(set), first + static_cast<std::ptrdiff_t>(read),
            std::array<float, 4>{});
  constantsUsed_ = at + read;
  lastConstants_ = at;
  lastRead_ = read;
  lastSet_ = set;
  return static_cast<std::uint32_t>(at);
}

std::uint32_t HeldDraws::passFor(const DrawCall& call, const DrawPipeline& pipeline,
                                 std::uint8_t index, bool fastPaths) {
  // Only the latest pass is a candidate: draws alternating A, B, A make three passes.
  if (passCount_ > 0 && passSource_.matches(call, index)) {
    return static_cast<std::uint32_t>(passCount_ - 1);
  }
  if (passes_.size() == passCount_) {
    passes_.emplace_back();
  }
  // The pass finds the elements in the call's vertices; the constants are
  // each draw's own, given when its vertices are processed.
  passes_[passCount_] = VertexPass(call, pipeline.varyings, pipeline.routine,
                                   pipeline.vertexSamplers.data(), nullptr, fastPaths);
  passSource_.take(call, index);
  return static_cast<std::uint32_t>(passCount_++);
}

// Bytes are compared, so 0.0f against -0.0f costs an extra pass but never a wrong match. The size
// test comes before the element memcmp because that reads as many elements from both lists.
bool HeldDraws::PassSource::matches(const DrawCall& call, std::uint8_t index) const {
  const DeviceState& state = *call.state;
  const std::vector<D3DVERTEXELEMENT9>& read = call.vertices.elements;
  return index == pipeline && call.pretransformed == pretransformed &&
         read.size() == elements.size() &&
         std::memcmp(read.data(), elements.data(), read.size() * sizeof(read[0])) == 0 &&
         std::memcmp(state.clipPlanes.data(), clipPlanes.data(), sizeof(clipPlanes)) == 0 &&
         std::equal(kPassTransforms.begin(), kPassTransforms.end(), transforms.begin(),
                    [&state](D3DTRANSFORMSTATETYPE which, const D3DMATRIX& kept) {
                      return std::memcmp(&passTransform(state, which), &kept, sizeof(kept)) == 0;
                    });
}

void HeldDraws::PassSource::take(const DrawCall& call, std::uint8_t index) {
  const DeviceState& state = *call.state;
  pipeline = index;
  pretransformed = call.pretransformed;
  elements.assign(call.vertices.elements.begin(), call.vertices.elements.end());
  for (std::size_t t = 0; t < kPassTransforms.size(); ++t) {
    transforms[t] = passTransform(state, kPassTransforms[t]);
  }
  clipPlanes = state.clipPlanes;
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
  // The entries form a ring: a fifth source overwrites the first. Draws already sharing the
  // replaced owner are unaffected, as they keep its index in draws_. Source 0 is never entered.
  if (call.vertexSource != 0) {
    owners_[nextOwner_++ % owners_.size()] = {call.vertexSource, draw.owner, held.vertices.count};
  }
}

int HeldDraws::ownerOf(std::uint64_t source) const {
  // Unused entries have source 0, so looking for it would find one of them.
  if (source == 0) {
    return -1;
  }
  const auto found = std::find_if(owners_.begin(), owners_.end(),
                                  [source](const Owner& owner) { return owner.source == source; });
  return found == owners_.end() ? -1 : static_cast<int>(found - owners_.begin());
}

void HeldDraws::lend(DrawCall& call) const {
  // The source must still have an entry, since -1 is not checked here; holdsVertices() tells. The
  // arrays are copied, not swapped, because held draws still use them.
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
    // Records are laid out here, before the job starts, so that its threads only fill separate
    // vertex ranges. Draws sharing an owner still get records each, as their passes or constants
    // may differ.
    passOf(d).layOut(count, draw.vertices);
    const auto size = static_cast<UINT>(vertexBlock(count, call.primitiveCount));
    // 1000 vertices in blocks of 400 give [0, 400), [400, 800) and [800, 1000).
    for (UINT first = 0; first < count; first += size) {
      blocks_.push_back({static_cast<std::uint32_t>(d), first, std::min(first + size, count)});
    }
    vertices += count;
  }
  parallelFor(static_cast<int>(blocks_.size()), vertices >= kParallelVertices, [&](int b) {
    const Block& block = blocks_[static_cast<std::size_t>(b)];
    passOf(block.draw)
        .process(callOf(block.draw), constantsOf(block.draw), block.first, block.end,
                 draws_[block.draw].vertices);
  });
}

// For a small draw the result is scratch itself, good only until scratch is used again.
const ProcessedVertices& HeldDraws::verticesOf(std::size_t d, ProcessedVertices& scratch) const {
  const HeldDraw& draw = draws_[d];
  const DrawCall& call = callOf(d);
  if (sharesVertices(call.primitiveCount)) {
    return draw.vertices;
  }
  const UINT count = call.vertices.count;
  const VertexPass& pass = passOf(d);
  pass.layOut(count, scratch);
  pass.process(call, constantsOf(d), 0, count, scratch);
  return scratch;
}

// The remembered pass source and last constants stay, and the zeroed counters keep them from being
// matched.
void HeldDraws::clear() {
  count_ = 0;
  passCount_ = 0;
  constantsUsed_ = 0;
  bytes_ = 0;
  owners_ = {};
  readsOf_ = nullptr;
}

}  // namespace platform::d3d9
