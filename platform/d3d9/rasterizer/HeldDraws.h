#pragma once
// Routine draws held from call to call, each with what its vertex stage
// needs when it is drawn: its own vertices and indices (taken from the
// call, which is left arrays to refill, or shared with an earlier held
// draw of the same vertex source, DrawCall::vertexSource), its vertex pass
// (VertexPass.h), shared with the draw before where the two are alike in
// everything the pass reads, its own copy of the vertex shader's
// constants (shared with the draw before where they are the same, bit for
// bit), and its pipeline's number. The passes and constants of all held
// draws lie in arrays of their own, kept from batch to batch, so that
// holding a draw writes a few words. When the held draws are drawn, a draw
// of one run's primitives or fewer (kRunPrimitives) has its vertices
// processed by the thread that assembles it, just before, into that
// thread's records, which stay in its cache; the larger ones, whose runs
// several threads assemble, first, in one job over the worker pool's
// threads, in blocks of every such draw, each into records of its own.

#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/rasterizer/DrawPipeline.h>
#include <platform/d3d9/rasterizer/PrimitiveAssembler.h>
#include <platform/d3d9/rasterizer/VertexPass.h>

namespace platform::d3d9 {

struct HeldDraw {
  // The held draw whose call holds the vertices and indices: this one, or
  // an earlier one of the same vertex source (DrawCall::vertexSource),
  // whose call is this one's in everything the vertices go through.
  std::uint32_t owner = 0;
  std::uint32_t pass = 0;       // HeldDraws::passOf
  std::uint32_t constants = 0;  // HeldDraws::constantsOf
  std::uint8_t pipeline = 0;    // the rasterizer's number for it (ItemList::Ref::pipeline)
  // The draw's type, primitive count, instance numbers, vertices and
  // indices; no state: its pass holds what it reads of that. Only the
  // owner's holds them.
  DrawCall call;
  ProcessedVertices vertices;  // for a draw of more than one run
};

class HeldDraws {
 public:
  // Holds `call` drawn by `pipeline`, a routine's, which the rasterizer
  // numbers `index`: the call's vertices and indices are swapped for
  // arrays the caller refills before its next draw. A call whose vertices
  // were left unread (DrawCall::verticesHeld) shares those of the held
  // draw of its vertex source, and keeps its arrays.
  void hold(DrawCall& call, const DrawPipeline& pipeline, std::uint8_t index, bool fastPaths);
  // Whether a held draw holds the vertices and indices of `source`, a
  // DrawCall::vertexSource.
  bool holdsVertices(std::uint64_t source) const { return ownerOf(source) >= 0; }
  // Copies those into `call`, whose vertices were left unread, before the
  // held draws go: the call then holds its vertices as if they were read.
  void lend(DrawCall& call) const;

  std::size_t count() const { return count_; }
  const HeldDraw& operator[](std::size_t i) const { return draws_[i]; }
  const VertexPass& passOf(std::size_t d) const { return passes_[draws_[d].pass]; }
  // The registers held draw d's routine reads: up to the last it declares,
  // or all 256 where it declares none.
  const std::array<float, 4>* constantsOf(std::size_t d) const {
    return constants_.data() + draws_[d].constants;
  }
  // The call holding held draw d's vertices and indices (its owner's).
  const DrawCall& callOf(std::size_t d) const { return draws_[draws_[d].owner].call; }
  // About what the held draws' vertices, indices, records and constants
  // take.
  std::size_t bytes() const { return bytes_; }

  // The vertices of every held draw of more than one run, blocks of all
  // of them in one job.
  void processShared();
  // Held draw d's vertices: those processShared() made, or for a draw of
  // one run made now into `scratch`.
  const ProcessedVertices& verticesOf(std::size_t d, ProcessedVertices& scratch) const;
  // Holds none; their arrays are kept for the next ones.
  void clear();

 private:
  // Vertices [first, end) of held draw `draw`, processed together.
  struct Block {
    std::uint32_t draw;
    UINT first;
    UINT end;
  };

  // A held draw that holds the vertices of `source`, and how many.
  struct Owner {
    std::uint64_t source = 0;
    std::uint32_t draw = 0;
    UINT vertices = 0;
  };

  // What the last pass was made from beyond the states its pipeline's
  // number stands for (those of one generation, HeldBatch::find): a draw
  // alike in all of them takes the same pass.
  struct PassSource {
    std::uint8_t pipeline = 0;
    bool pretransformed = false;
    std::vector<D3DVERTEXELEMENT9> elements;
    std::array<D3DMATRIX, 3> transforms{};  // world, view, projection
    std::array<std::array<float, 4>, kClipPlanes> clipPlanes{};

    bool matches(const DrawCall& call, std::uint8_t index) const;
    void take(const DrawCall& call, std::uint8_t index);
  };

  // The registers a routine's vertex part reads: those up to the last it
  // declares, or all of them where it declares none; none without a
  // routine.
  std::size_t constantsRead(const ShadingRoutine* routine);
  // Where the call's registers that `routine` reads are kept.
  std::uint32_t keepConstants(const DrawCall& call, const ShadingRoutine* routine);
  // The pass of `call`, drawn by `pipeline`, numbered `index`.
  std::uint32_t passFor(const DrawCall& call, const DrawPipeline& pipeline, std::uint8_t index,
                        bool fastPaths);
  void own(HeldDraw& draw, DrawCall& call);
  // Where owners_ holds the owner of `source`; -1 for nowhere.
  int ownerOf(std::uint64_t source) const;

  std::vector<HeldDraw> draws_;  // [0, count_) are held
  std::size_t count_ = 0;
  std::vector<VertexPass> passes_;  // [0, passCount_) are the held draws'
  std::size_t passCount_ = 0;
  PassSource passSource_;  // of passes_[passCount_ - 1]
  // The held draws' registers, [0, constantsUsed_); the last kept are
  // `lastConstants_` on, `lastSet_` of them up to the last not zero.
  std::vector<std::array<float, 4>> constants_;
  std::size_t constantsUsed_ = 0;
  std::size_t lastConstants_ = 0;
  std::size_t lastRead_ = 0;
  std::size_t lastSet_ = 0;
  // The last few held draws that read their vertices from a source, each
  // the only one of its source, the oldest replaced first: draws of a few
  // meshes in turn find theirs here.
  std::array<Owner, 4> owners_{};
  std::size_t nextOwner_ = 0;
  const ShadingRoutine* readsOf_ = nullptr;  // constantsRead()'s last routine
  std::size_t reads_ = 0;                    // and its answer
  std::size_t bytes_ = 0;
  std::vector<Block> blocks_;
};

// Whether held draws of `primitives` have their vertices processed in
// processShared().
constexpr bool sharesVertices(UINT primitives) {
  return primitives > kRunPrimitives;
}

}  // namespace platform::d3d9
