#pragma once
// Routine draws held from call to call, each with what its vertex stage
// needs when it is drawn: its own vertices and indices (taken from the
// call, which is left arrays to refill, or shared with an earlier held
// draw of the same vertex source, DrawCall::vertexSource), its vertex pass
// (VertexPass.h) with its own copy of the vertex shader's constants, and
// its pipeline's number. When the held draws are drawn, a draw of one run's primitives
// or fewer (kRunPrimitives) has its vertices processed by the thread that
// assembles it, just before, into that thread's records, which stay in its
// cache; the larger ones, whose runs several threads assemble, first, in
// one job over the worker pool's threads, in blocks of every such draw,
// each into records of its own.

#include <array>
#include <cstdint>
#include <vector>

#include <platform/d3d9/rasterizer/DrawPipeline.h>
#include <platform/d3d9/rasterizer/PrimitiveAssembler.h>
#include <platform/d3d9/rasterizer/VertexPass.h>

namespace platform::d3d9 {

struct HeldDraw {
  // The draw's type, primitive count, instance numbers, vertices and
  // indices; no state: its pass holds what it reads of that. Only the
  // owner's (below) holds vertices and indices.
  DrawCall call;
  // The held draw whose call holds the vertices and indices: this one, or
  // an earlier one of the same vertex source (DrawCall::vertexSource),
  // whose call is this one's in everything the vertices go through.
  std::uint32_t owner = 0;
  // The registers the routine reads: up to the last it declares, or all
  // 256 where it declares none.
  std::vector<std::array<float, 4>> constants;
  std::size_t constantsSet = 0;  // registers from here on are zero
  VertexPass pass;
  ProcessedVertices vertices;  // for a draw of more than one run
  std::uint8_t pipeline = 0;   // the rasterizer's number for it (ItemList::Ref::pipeline)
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

  // The registers a routine's vertex part reads: those up to the last it
  // declares, or all of them where it declares none; none without a
  // routine.
  std::size_t constantsRead(const ShadingRoutine* routine);
  void own(HeldDraw& draw, DrawCall& call);
  // Where owners_ holds the owner of `source`; -1 for nowhere.
  int ownerOf(std::uint64_t source) const;

  std::vector<HeldDraw> draws_;  // [0, count_) are held
  std::size_t count_ = 0;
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
