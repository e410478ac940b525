#pragma once
// One block of the grid terrain's level-of-detail quadtree: a square of
// side 2·half grid steps around its centre vertex (column i, row j). Each
// frame `update` decides which blocks split: a block at distance l from
// the eye splits when l / (half · C · max(c · roughness, 1)) < 1, and its
// centre vertex is then enabled. `emitTriangles` turns the split blocks
// into a triangle list without cracks: a block's edge uses its midpoint
// only where the block beyond that edge (or the child beside it) is split
// too, and `restrictLevels` keeps neighbouring blocks within one level. With morphing, the vertices
// a split adds glide from the coarser surface to their true heights as the eye comes nearer.
//
// Top and left are the smaller j and the smaller i; vertex (i, j) has the
// index i + n·j. The tree points into the terrain's arrays and must not
// outlive them.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <core/AABB.h>
#include <platform/d3dx9/D3DXMath.h>
#include <terrain/heightmap/TerrainVertex.h>

namespace Zelvo {

class Camera;

class TerrainQuadNode {
 public:
  // The arrays the tree works on; the morph pair may be null (no morphing).
  struct Grid {
    int size = 0;
    std::uint8_t* vertexEnabled = nullptr;
    TerrainVertex* vertices = nullptr;
    const D3DXVECTOR3* positions = nullptr;
    D3DXVECTOR3* morphTargets = nullptr;
    // n² slots; the tree enters every block at its centre vertex.
    TerrainQuadNode** blocks = nullptr;
  };

  // Builds the block and, for half > 1, its four children.
  TerrainQuadNode(int row, int column, int half, const Grid& grid, bool flipped,
                  TerrainQuadNode* parent = nullptr);
  TerrainQuadNode(const TerrainQuadNode&) = delete;
  TerrainQuadNode& operator=(const TerrainQuadNode&) = delete;
  ~TerrainQuadNode();

  // This frame's selection (and morph) for the eye; with a camera and
  // `testFrustum` blocks outside its frustum are left out.
  void update(const Camera* camera, const D3DXVECTOR3& eye, const double& distanceFactor,
              const double& errorFactor, bool testFrustum);
  // After the root's update: wherever a split block lies next to a block
  // that is not split although its parent's neighbour there is, that
  // neighbour is split too (drawn at its coarsest morph), so that blocks
  // beside each other differ by one level at most and no edge carries a
  // vertex that the block across it does not use.
  void restrictLevels();
  // Grows `box` by the visible blocks at their current detail.
  void collectVisibleBox(const Camera* camera, const D3DXVECTOR3& eye, const double& distanceFactor,
                         const double& errorFactor, AABB& box) const;
  // Appends this frame's triangles (three indices each) at indices[count].
  void emitTriangles(std::uint32_t* indices, unsigned& count);

  double getError() const { return error_; }
  int getHalf() const { return half_; }
  int getRow() const { return row_; }
  int getColumn() const { return column_; }
  int getCentre() const { return centre_; }
  bool isActive() const { return active_; }
  const TerrainQuadNode* getChild(int k) const {
    return children_[static_cast<std::size_t>(k)].get();
  }
  const std::array<int, 8>& getRing() const { return ring_; }
  AABB getBox() const;

 private:
  // The split factor l / (d · C · max(c · e, 1)) for the eye.
  float splitFactor(const D3DXVECTOR3& eye, const double& distanceFactor,
                    const double& errorFactor) const;
  double ownError() const;
  void computeBox();
  void morphTowards(float factor);
  // The centre and every enabled centre below it count as not split.
  void disable();
  // Splits this block and every unsplit block above it; each one split
  // here is added to `split`.
  void forceSplit(std::vector<TerrainQuadNode*>& split);
  void collectSplit(std::vector<TerrainQuadNode*>& split);
  bool enabled(int column, int row) const;
  bool touchesBorder() const;
  static void addBox(AABB& box, const AABB& added);

  double error_ = 0.0;
  int half_ = 0;
  int row_ = 0;
  int column_ = 0;
  Grid grid_;
  std::array<bool, 4> childEnabled_{};
  std::array<bool, 4> neighbourSplit_{};
  std::array<int, 8> ring_{};
  int centre_ = 0;
  std::array<std::unique_ptr<TerrainQuadNode>, 4> children_;
  D3DXVECTOR3 boxMin_{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 boxMax_{0.0f, 0.0f, 0.0f};
  bool active_ = false;
  bool flipped_ = false;
  bool morph_ = false;
  TerrainQuadNode* parent_ = nullptr;
};

}  // namespace Zelvo
