#pragma once
// Draws held to be drawn together, and their drawing: their pipelines
// (each once), the routine draws whose vertices are still to be processed
// (HeldDraws), the runs of primitives assembled already, and the bands the
// items of all of them are drawn in. A batch reads nothing of the device
// state and nothing the rasterizer holds beyond it, so that one batch may
// be drawn by other threads while the next is held.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <platform/d3d9/rasterizer/DrawPipeline.h>
#include <platform/d3d9/rasterizer/HeldDraws.h>
#include <platform/d3d9/rasterizer/ImageFills.h>
#include <platform/d3d9/rasterizer/PrimitiveAssembler.h>
#include <platform/d3d9/state/DrawCall.h>

namespace platform::d3d9 {

// The targets and depth buffer the draws of a batch write.
struct HeldTargets {
  std::array<SurfaceView, kRenderTargets> targets;
  SurfaceView depth;

  // Whether `call` may be drawn after draws into these without drawing
  // them first: it writes the same ones, and samples none of them.
  bool joinedBy(const DrawCall& call) const;
  bool operator==(const HeldTargets& other) const;
};

class HeldBatch {
 public:
  // Pipelines a batch keeps, at most; a draw needing one more has the
  // batch drawn first.
  static constexpr std::size_t kPipelines = 16;

  // The kept pipeline the call compiles to, the one kept last looked at
  // first; -1 for none.
  int find(const DrawCall& call, bool fast) const;
  bool full() const { return pipelineCount_ == kPipelines; }
  // Whether the batch holds anything to draw: kept pipelines or fills.
  bool holds() const { return pipelineCount_ > 0 || !fills_.empty(); }
  // Keeps `pipeline`, compiled from `call` (not full()); its number.
  std::uint8_t keep(const DrawCall& call, const DrawPipeline& pipeline, bool fast);
  std::size_t pipelines() const { return pipelineCount_; }
  const DrawPipeline& pipeline(std::uint8_t index) const { return *pipelineAt_[index]; }
  const HeldTargets& targets() const { return targets_; }

  // Takes `fills` of `targets` (the batch holds nothing) as its first
  // step: each band of rows is filled just before its items are drawn,
  // while it is in the cache of the thread that draws them.
  void holdFills(ImageFills& fills, const HeldTargets& targets);

  // Holds the routine draw `call` of kept pipeline `index`, its vertices
  // to be processed when the batch is drawn (HeldDraws::hold).
  void hold(DrawCall& call, std::uint8_t index, bool fast);
  HeldDraws& draws() { return draws_; }
  const HeldDraws& draws() const { return draws_; }

  // Assembles primitives [first, first + count) of `call`, whose
  // `vertices` are processed, by kept pipeline `index`, after the runs
  // assembled before; on several threads where `parallel` and there are
  // enough runs.
  void assemble(const DrawCall& call, const ProcessedVertices& vertices, std::uint8_t index,
                UINT first, UINT count, bool parallel);
  std::size_t runCount() const { return runCount_; }
  // Takes `pipeline` as number 0, for a draw drawn alone (nothing kept).
  void drawAlone(const DrawPipeline& pipeline) { pipelineAt_[0] = &pipeline; }

  // Primitives held or assembled since the batch was last drawn.
  std::size_t primitives() const { return primitives_; }
  void count(std::size_t primitives) { primitives_ += primitives; }

  // Fills and draws everything held and assembled, in order, and holds
  // nothing.
  void draw();

 private:
  // A kept pipeline and what it was compiled from: the states (by their
  // generation), the textures and sampler states, and for a routine the
  // pixel constants, which the pipeline reads from here.
  struct KeptPipeline {
    DrawPipeline pipeline;
    const DeviceState* state = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t pixelConstantsVersion = 0;  // DrawCall's, of the call that made it
    bool fastPaths = false;
    std::array<TextureView, kSamplerSlots> textures;
    std::array<std::array<DWORD, kSamplerStateSlots>, kSamplerSlots> samplerStates;
    std::array<std::array<float, 4>, kPixelShaderFloats> pixelConstants;

    // Whether the call compiles to this pipeline.
    bool matches(const DrawCall& call, bool fastPaths) const;
    bool samplesAlike(const DrawCall& call, std::size_t slot) const;
  };

  // The items of one run of primitives and the column taps of its quads.
  // Small held draws share a run, each item naming its pipeline.
  struct Run {
    ItemList items;
    ColumnTaps taps;
    UINT primitives = 0;

    void clear() {
      items.clear();
      taps.clear();
      primitives = 0;
    }
  };

  // An item of a run, listed in every band it reaches. A quad read in
  // place carries its rows, worked out once: a band draws it from the
  // entry alone, reading its entries one after the other.
  struct BandEntry {
    QuadRows rows;
    std::uint32_t run;
    std::uint32_t ref;
  };

  // Primitives [first, first + count) of held draw `draw`, assembled in
  // one run; run r assembles pieces [runPieces_[r], runPieces_[r + 1]).
  struct Piece {
    std::uint32_t draw;
    UINT first;
    UINT count;
  };

  struct ItemBands {
    std::uint32_t first;
    std::uint32_t last;
  };

  void assembleHeld();
  void layOutHeldRuns();
  void assemblePiece(Run& run, const DrawCall& call, const ProcessedVertices& vertices,
                     std::uint8_t pipeline, UINT first, UINT count);
  void bin(int top, int rows, int bandRows);
  BandEntry entryOf(std::uint32_t run, std::uint32_t ref) const;
  bool pairs(const BandEntry& entry, const BandEntry& next) const;
  void execute();

  // The pipelines kept, each once: [0, pipelineCount_) are in use.
  std::vector<std::unique_ptr<KeptPipeline>> kept_;
  std::size_t pipelineCount_ = 0;
  // By the number items name (ItemList::Ref::pipeline): the kept ones, or
  // at 0 the pipeline of a draw drawn alone.
  std::array<const DrawPipeline*, kPipelines> pipelineAt_{};
  HeldTargets targets_;
  ImageFills fills_;
  HeldDraws draws_;
  std::vector<Run> runs_;
  std::size_t runCount_ = 0;  // assembled and not yet drawn
  std::size_t primitives_ = 0;
  std::vector<Piece> pieces_;
  std::vector<std::uint32_t> runPieces_;
  std::vector<std::uint32_t> bandStarts_;  // band b's entries: [starts[b], starts[b + 1])
  std::vector<BandEntry> bandEntries_;
  std::vector<std::uint32_t> bandNext_;  // where binning puts each band's next entry
  std::vector<ItemBands> itemBands_;     // binning's bands of each item, in item order
};

}  // namespace platform::d3d9
