#pragma once
// What every vertex of a draw goes through, worked out once from the
// draw's states: the elements it reads, the varyings it passes on, the
// routine, the transforms, the viewport's mapping and the clip planes. The
// pass keeps its own copy of each of them but the vertex shader's
// constants, which it reads where it is told: a draw held for later gives
// it a copy of its own, and the pass then reads nothing of the device
// state that may change before the draw's vertices are processed. Held
// draws alike in all but their constants share one pass, each processed
// with its own constants.

#include <array>
#include <cstdint>

#include <platform/d3d9/rasterizer/VertexProcessor.h>

namespace platform::d3d9 {

class VertexPass {
 public:
  VertexPass() = default;
  // `routine` may be null: fixed function. `vertexSamplers` are what the
  // routine's vertex part fetches from, `constants` the registers it
  // reads. With `fastPaths` false every vertex takes the general steps.
  VertexPass(const DrawCall& call, const VaryingLayout& layout, const ShadingRoutine* routine,
             const SamplerSetup* vertexSamplers, const std::array<float, 4>* constants,
             bool fastPaths);

  // Lays `out` out for `count` vertices; every float of every record is
  // written by process().
  void layOut(UINT count, ProcessedVertices& out) const;
  // The floats of a vertex's record.
  int recordFloats() const { return kRecordVaryings + varyings_ + planes_.count + userPlaneCount_; }
  // Vertices [first, end) of `call`, the call the pass was made for or one
  // holding its vertices and instance numbers, into `out` (laid out).
  void process(const DrawCall& call, UINT first, UINT end, ProcessedVertices& out) const {
    process(call, constants_, first, end, out);
  }
  // The same, the routine reading `constants` in place of those the pass
  // was made with.
  void process(const DrawCall& call, const std::array<float, 4>* constants, UINT first, UINT end,
               ProcessedVertices& out) const;

 private:
  // A plane as distance = a Hx + b Hy + c Hz + d Hw + e.
  using Plane = std::array<float, 5>;

  // The built-in planes, kept in place (a draw makes no allocation for
  // them, nor clears what it does not use: only the first `count` are read).
  struct PlaneList {
    std::array<Plane, 7> items;
    int count = 0;
    int screenCount = 0;  // the first ones, outside which a vertex has no screen position

    void add(const Plane& plane) { items[static_cast<std::size_t>(count++)] = plane; }
  };

  struct Elements {
    int position = -1;
    int diffuse = -1;
    int specular = -1;
    std::array<int, kTextureStages> texcoord{-1, -1, -1, -1, -1, -1, -1, -1};
  };

  // A varying a vertex passes on as it is: `count` floats from its element
  // `slot`, or from `fallback` where it has none, to varying `to`.
  struct VaryingCopy {
    int slot;
    const float* fallback;
    int to;
    int count;
  };

  // The copies of a fixed-function draw, found once for all its vertices;
  // only the first `count` are set.
  struct VaryingCopies {
    std::array<VaryingCopy, 2 + kTextureStages> items;
    int count = 0;

    void add(int slot, const float* fallback, int to, int floats) {
      items[static_cast<std::size_t>(count++)] = {slot, fallback, to, floats};
    }
  };

  // Where a routine finds the elements of a vertex: slots, -1 for missing.
  struct RoutineElements {
    int position = -1;
    int normal = -1;
    int tangent = -1;
    int binormal = -1;
    int color = -1;
    std::array<int, 8> texcoord{-1, -1, -1, -1, -1, -1, -1, -1};
  };

  static Elements findElements(const DrawCall& call, const VaryingLayout& layout);
  static VaryingCopies varyingCopies(const Elements& e, const VaryingLayout& layout);
  static RoutineElements findRoutineElements(const DrawCall& call, int position);
  static PlaneList builtInPlanes(const ScreenMapping& m, bool pretransformed, bool clipping);

  const float* positionOf(const DrawCall& call, UINT v) const;
  void writeVaryings(const DrawCall& call, UINT v, float* out) const;
  // The elements of a routine draw's vertices from `first` on, for groups
  // of them (their count and instances left to each group).
  RoutineVertexGroup groupOf(const DrawCall& call, UINT first) const;
  // The group's vertices, from `first` on.
  void processGroup(const DrawCall& call, const std::array<float, 4>* constants,
                    const RoutineVertexGroup& group, UINT first, ProcessedVertices& out) const;
  // The routine's vertex part for a group from vertex `first`: its
  // positions to `rows`, its varyings to `rows` where its positions are in
  // clip space (placeClipRows places the records whole), else to the
  // records.
  void shadeGroup(const RoutineVertexGroup& group, const std::array<float, 4>* constants,
                  UINT first, RoutineVertexRows& rows, ProcessedVertices& out) const;
  // The whole records of a group whose routine gave clip-space positions:
  // positions, screen positions, varyings and distances, placed from rows
  // in one go.
  void placeClipRows(const RoutineVertexRows& rows, UINT first, int count,
                     ProcessedVertices& out) const;
  void processVertex(const DrawCall& call, UINT v, ProcessedVertices& out) const;
  // The record of vertex v from its position p, a screen position or one
  // for the transforms (placeClipRows takes clip-space ones), to its
  // distances and outside bits.
  void placeVertex(UINT v, const float* p, ProcessedVertices& out) const;
  void processScreenVertex(const DrawCall& call, UINT v, ProcessedVertices& out) const;

  Elements elements_;
  VaryingCopies copies_;
  int varyings_ = 0;
  // The routine, its elements and the vertex shader's constants.
  const ShadingRoutine* routine_ = nullptr;
  RoutineElements routineElements_;
  const std::array<float, 4>* constants_ = nullptr;
  const SamplerSetup* vertexSamplers_ = nullptr;
  // Positions are screen positions with 1/w, or the routine's clip space.
  bool screen_ = false;
  bool routineClip_ = false;
  // Pre-transformed fixed-function vertices take the screen-space setup.
  bool screenSetup_ = false;
  // Groups' clip-space positions are placed eight lanes to a register.
  bool avx2_ = false;
  ScreenMapping mapping_;
  PlaneList planes_;  // built in, on H
  // The enabled user planes, in world space for the fixed-function
  // pipeline, in clip space when a vertex shader or a routine stands in;
  // only the first userPlaneCount_ are set. A pass is made for every draw,
  // and what it does not use it leaves unwritten.
  std::array<std::array<float, 4>, kClipPlanes> userPlanes_;
  int userPlaneCount_ = 0;
  bool clipSpaceUserPlanes_ = false;
  // Set (and read) for vertices the transforms take to clip space only.
  D3DMATRIX world_;
  D3DMATRIX toClip_;
};

}  // namespace platform::d3d9
