/*
 * Turns a square height grid into a triangle list whose detail depends on distance and roughness.
 * A tree of blocks, each with a centre vertex and a ring of eight around it, works on shared
 * per-vertex arrays. The update pass marks split blocks in vertexEnabled, restrictLevels then
 * splits further ones so that neighbours differ by at most one level, and emitTriangles reads the
 * marks to write indices. That order matters, because a block looks at its neighbours' marks to
 * choose triangles that leave no cracks.
 */
#include "terrain/heightmap/TerrainQuadNode.h"

#include <algorithm>
#include <cmath>

#include <render3d/view/Camera.h>

namespace Zelvo {

namespace {

// Ring slots: left, top-left, top, top-right, right, bottom-right, bottom,
// bottom-left.
constexpr int kLeft = 0;
// Odd slots are corners and even slots are edge midpoints; the index arithmetic in emitTriangles
// relies on this.
constexpr int kTopLeft = 1;
constexpr int kTop = 2;
constexpr int kTopRight = 3;
constexpr int kRight = 4;
constexpr int kBottomRight = 5;
constexpr int kBottom = 6;
constexpr int kBottomLeft = 7;

// Child k's centre relative to the parent's, in units of the child's half.
constexpr int kChildColumn[4] = {-1, 1, 1, -1};
// Children run top-left, top-right, bottom-right, bottom-left. restrictLevels and emitTriangles
// count on the same order.
constexpr int kChildRow[4] = {-1, -1, 1, 1};

// The height error of leaving y out and drawing a straight line from a to b: y = 7 between 4 and 6
// is off by 2.
float deviation(float y, float a, float b) {
  return std::fabs(y - (a + b) * 0.5f);
}

}  // namespace

// Builds the whole subtree below the block. half must be a power of two, and the ring must lie
// inside the grid: a root with half 2 sits at row and column 2 of a 5 by 5 grid.
TerrainQuadNode::TerrainQuadNode(int row, int column, int half, const Grid& grid, bool flipped,
                                 TerrainQuadNode* parent)
    : half_(half), row_(row), column_(column), grid_(grid), flipped_(flipped), parent_(parent) {
  morph_ = grid_.positions != nullptr && grid_.morphTargets != nullptr;
  const int n = grid_.size;
  const int d = half_;
  auto at = [n](int i, int j) { return i + n * j; };
  ring_ = {at(column - d, row),     at(column - d, row - d), at(column, row - d),
           at(column + d, row - d), at(column + d, row),     at(column + d, row + d),
           at(column, row + d),     at(column - d, row + d)};
  centre_ = at(column, row);
  // A centre belongs to exactly one block, so restrictLevels can find a neighbour by its centre's
  // index.
  if (grid_.blocks) {
    grid_.blocks[centre_] = this;
  }
  if (d > 1) {
    const int h = d / 2;
    for (std::size_t k = 0; k < 4; ++k) {
      children_[k] = std::make_unique<TerrainQuadNode>(
          row + kChildRow[k] * h, column + kChildColumn[k] * h, h, grid_, k % 2 == 1, this);
    }
    // Siblings share the largest of their four errors, so a rough quarter also makes the other
    // three split earlier.
    double largest = 0.0;
    for (const auto& child : children_) {
      largest = std::max(largest, child->error_);
    }
    for (const auto& child : children_) {
      child->error_ = largest;
    }
  }
  error_ = ownError();
  computeBox();
}

TerrainQuadNode::~TerrainQuadNode() = default;

// Checks the four edge midpoints against their corners and the centre against both diagonals; slot
// -1 stands for the centre. The unmorphed positions are preferred, as the vertices may have been
// moved.
double TerrainQuadNode::ownError() const {
  auto y = [this](int slot) {
    const int index = slot < 0 ? centre_ : ring_[static_cast<std::size_t>(slot)];
    return grid_.positions ? grid_.positions[index].y : grid_.vertices[index].y;
  };
  const float errors[6] = {deviation(y(kLeft), y(kTopLeft), y(kBottomLeft)),
                           deviation(y(kTop), y(kTopLeft), y(kTopRight)),
                           deviation(y(kRight), y(kTopRight), y(kBottomRight)),
                           deviation(y(kBottom), y(kBottomRight), y(kBottomLeft)),
                           deviation(y(-1), y(kTopLeft), y(kBottomRight)),
                           deviation(y(-1), y(kTopRight), y(kBottomLeft))};
  return *std::max_element(std::begin(errors), std::end(errors));
}

void TerrainQuadNode::computeBox() {
  const int corners[4] = {ring_[kTopLeft], ring_[kTopRight], ring_[kBottomRight],
                          ring_[kBottomLeft]};
  for (int c = 0; c < 4; ++c) {
    const TerrainVertex& v = grid_.vertices[corners[c]];
    const D3DXVECTOR3 p =
        grid_.positions ? grid_.positions[corners[c]] : D3DXVECTOR3(v.x, v.y, v.z);
    if (c == 0) {
      boxMin_ = boxMax_ = p;
      continue;
    }
    boxMin_ =
        D3DXVECTOR3(std::min(boxMin_.x, p.x), std::min(boxMin_.y, p.y), std::min(boxMin_.z, p.z));
    boxMax_ =
        D3DXVECTOR3(std::max(boxMax_.x, p.x), std::max(boxMax_.y, p.y), std::max(boxMax_.z, p.z));
  }
  // The corners give the extent in x and z. The height range is taken from the children, which
  // must therefore be built before this runs.
  if (half_ > 1) {
    boxMin_.y = children_[0]->boxMin_.y;
    boxMax_.y = children_[0]->boxMax_.y;
    for (const auto& child : children_) {
      boxMin_.y = std::min(boxMin_.y, child->boxMin_.y);
      boxMax_.y = std::max(boxMax_.y, child->boxMax_.y);
    }
  }
}

AABB TerrainQuadNode::getBox() const {
  return AABB(boxMin_, boxMax_);
}

// A result below 1 means the block should split. With half 8, distance factor 5 and roughness 2, a
// distance of 100 gives 1.25 and no split, while 60 gives 0.75 and a split. Roughness is at least
// 1, so flat ground still splits when near.
float TerrainQuadNode::splitFactor(const D3DXVECTOR3& eye, const double& distanceFactor,
                                   const double& errorFactor) const {
  const TerrainVertex& centre = grid_.vertices[centre_];
  const D3DXVECTOR3 offset(centre.x - eye.x, centre.y - eye.y, centre.z - eye.z);
  const float distance = D3DXVec3Length(&offset);
  const double roughness = std::max(errorFactor * error_, 1.0);
  return static_cast<float>(distance / (half_ * distanceFactor * roughness));
}

void TerrainQuadNode::update(const Camera* camera, const D3DXVECTOR3& eye,
                             const double& distanceFactor, const double& errorFactor,
                             bool testFrustum) {
  int inside = 1;
  // A result of 0 drops the block and all below it. Children are tested again after a 1 alone; any
  // other result spares the whole subtree the test.
  if (testFrustum && camera) {
    inside = camera->isAABBInFrustum(boxMin_, boxMax_);
    if (inside == 0) {
      active_ = false;
      disable();
      return;
    }
  }
  active_ = true;
  const float factor = splitFactor(eye, distanceFactor, errorFactor);
  if (factor >= 1.0f) {
    disable();
    return;
  }
  // Must come before the children are updated, because their targets are averages of corners that
  // this call may move.
  if (morph_) {
    morphTowards(factor);
  }
  grid_.vertexEnabled[centre_] = 1;
  if (half_ < 2) {
    return;
  }
  for (const auto& child : children_) {
    child->update(camera, eye, distanceFactor, errorFactor, testFrustum && inside == 1);
  }
}

// Clears the split marks below as well, so no mark from an earlier update survives under an
// unsplit block.
void TerrainQuadNode::disable() {
  if (grid_.vertexEnabled[centre_] == 0) {
    return;  // nothing below an unsplit block was split either
  }
  grid_.vertexEnabled[centre_] = 0;
  for (const auto& child : children_) {
    if (child) {
      child->active_ = false;
      child->disable();
    }
  }
}

void TerrainQuadNode::collectSplit(std::vector<TerrainQuadNode*>& split) {
  if (!active_ || grid_.vertexEnabled[centre_] == 0) {
    return;
  }
  split.push_back(this);
  for (const auto& child : children_) {
    if (child) {
      child->collectSplit(split);
    }
  }
}

// Splits the ancestors first, since emitTriangles reaches a block through split parents and
// morphing reads corners the parent has moved. A factor of 1 puts the new vertices right on the
// coarse surface, so the extra split does not show. The block joins the list to have its own
// neighbours checked.
void TerrainQuadNode::forceSplit(std::vector<TerrainQuadNode*>& split) {
  if (grid_.vertexEnabled[centre_] != 0 && active_) {
    return;
  }
  if (parent_) {
    parent_->forceSplit(split);
  }
  active_ = true;
  if (morph_) {
    morphTowards(1.0f);
  }
  grid_.vertexEnabled[centre_] = 1;
  split.push_back(this);
}

void TerrainQuadNode::restrictLevels() {
  if (!grid_.blocks) {
    return;
  }
  // Child k touches its parent's edges k and k + 1 (left, top, right, bottom).
  static constexpr int kEdgeColumn[4] = {-2, 0, 2, 0};
  static constexpr int kEdgeRow[4] = {0, -2, 0, 2};
  static constexpr int kTouchedEdges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
  std::vector<TerrainQuadNode*> split;
  collectSplit(split);
  // For each split block, the blocks beside its parent must be split too. Forced blocks are added
  // to the same list, and it runs dry because an already split block is not added again.
  while (!split.empty()) {
    const TerrainQuadNode* block = split.back();
    split.pop_back();
    const TerrainQuadNode* parent = block->parent_;
    if (!parent) {
      continue;
    }
    const bool right = block->column_ > parent->column_;
    const bool below = block->row_ > parent->row_;
    const int k = below ? (right ? 2 : 3) : (right ? 1 : 0);
    // In a grid of 17, a parent at (4, 4) with half 4 and its top-right child touch the top and
    // right edges. The top neighbour would be at row -4 and is skipped; the right one is at column
    // 12.
    for (int edge : kTouchedEdges[k]) {
      const int column = parent->column_ + kEdgeColumn[edge] * parent->half_;
      const int row = parent->row_ + kEdgeRow[edge] * parent->half_;
      if (column < 0 || row < 0 || column >= grid_.size || row >= grid_.size) {
        continue;
      }
      if (TerrainQuadNode* neighbour = grid_.blocks[column + grid_.size * row]) {
        neighbour->forceSplit(split);
      }
    }
  }
}

// Slides the centre and the edge midpoints between their real height at factor 0 and the coarse
// surface at 1. With base 10, corners 4 and 8 and factor 0.25, the target is 6 and the height 9.
// Just y is written to the targets, so their x and z must be filled beforehand.
void TerrainQuadNode::morphTowards(float factor) {
  auto y = [this](int slot) { return grid_.vertices[ring_[static_cast<std::size_t>(slot)]].y; };
  D3DXVECTOR3* targets = grid_.morphTargets;
  targets[centre_].y =
      flipped_ ? (y(kBottomLeft) + y(kTopRight)) * 0.5f : (y(kBottomRight) + y(kTopLeft)) * 0.5f;
  targets[ring_[kLeft]].y = (y(kBottomLeft) + y(kTopLeft)) * 0.5f;
  targets[ring_[kTop]].y = (y(kTopRight) + y(kTopLeft)) * 0.5f;
  targets[ring_[kRight]].y = (y(kBottomRight) + y(kTopRight)) * 0.5f;
  targets[ring_[kBottom]].y = (y(kBottomRight) + y(kBottomLeft)) * 0.5f;
  const int moved[5] = {centre_, ring_[kLeft], ring_[kTop], ring_[kRight], ring_[kBottom]};
  for (int index : moved) {
    const D3DXVECTOR3& base = grid_.positions[index];
    grid_.vertices[index].setPosition(base + (targets[index] - base) * factor);
  }
}

bool TerrainQuadNode::touchesBorder() const {
  const int last = grid_.size - 1;
  return row_ - half_ <= 0 || row_ + half_ >= last || column_ - half_ <= 0 ||
         column_ + half_ >= last;
}

void TerrainQuadNode::addBox(AABB& box, const AABB& added) {
  // A box with equal corners counts as empty and is replaced, so its point does not stretch the
  // result.
  if (box.min == box.max) {
    box = added;
  } else {
    box.merge(added);
  }
}

void TerrainQuadNode::collectVisibleBox(const Camera* camera, const D3DXVECTOR3& eye,
                                        const double& distanceFactor, const double& errorFactor,
                                        AABB& box) const {
  // A block at the grid's border adds no box itself, just those of its inner descendants, so the
  // outermost leaves are left out. Without a camera the rest counts as fully visible.
  if (touchesBorder()) {
    for (const auto& child : children_) {
      if (child) {
        child->collectVisibleBox(camera, eye, distanceFactor, errorFactor, box);
      }
    }
    return;
  }
  const int inside = camera ? camera->isAABBInFrustum(boxMin_, boxMax_) : 2;
  if (inside == 0) {
    return;
  }
  if (inside == 2) {
    addBox(box, getBox());
  }
  if (splitFactor(eye, distanceFactor, errorFactor) < 1.0f && half_ > 1) {
    for (const auto& child : children_) {
      child->collectVisibleBox(camera, eye, distanceFactor, errorFactor, box);
    }
    return;
  }
  addBox(box, getBox());
}

bool TerrainQuadNode::enabled(int column, int row) const {
  return grid_.vertexEnabled[column + grid_.size * row] != 0;
}

// Appends at count and moves it on, so the caller must start it at the right place and supply
// enough room.
void TerrainQuadNode::emitTriangles(std::uint32_t* indices, unsigned& count) {
  if (!active_) {
    return;
  }
  const int d = half_;
  const int n = grid_.size;
  for (std::size_t k = 0; k < 4; ++k) {
    // The test for d comes first because the smallest blocks have no children to look at.
    childEnabled_[k] = d != 1 && grid_.vertexEnabled[children_[k]->centre_] != 0;
  }
  // Asks whether the equally large block across each edge is split. Beyond the grid counts as
  // split, which keeps the border's midpoints and stops the lookup from leaving the array.
  neighbourSplit_ = {column_ - 2 * d < 0 || enabled(column_ - 2 * d, row_),
                     row_ - 2 * d < 0 || enabled(column_, row_ - 2 * d),
                     column_ + 2 * d >= n || enabled(column_ + 2 * d, row_),
                     row_ + 2 * d >= n || enabled(column_, row_ + 2 * d)};
  for (std::size_t k = 0; k < 4; ++k) {
    if (childEnabled_[k]) {
      children_[k]->emitTriangles(indices, count);
    }
  }
  auto add = [&](int a, int b, int c) {
    indices[count++] = static_cast<std::uint32_t>(a);
    indices[count++] = static_cast<std::uint32_t>(b);
    indices[count++] = static_cast<std::uint32_t>(c);
  };
  // Each turn covers the side from corner a over midpoint b to corner e; for k = 0 that is the top
  // edge. Split children draw their own quarter, so this block fills in the halves they leave.
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t q = (k + 1) % 4;
    const int a = ring_[2 * k + 1];
    const int b = ring_[(2 * k + 2) % 8];
    const int e = ring_[(2 * k + 3) % 8];
    if (childEnabled_[k]) {
      if (!childEnabled_[q]) {
        add(b, centre_, e);
      }
    } else if (childEnabled_[q]) {
      add(a, centre_, b);
    } else if (neighbourSplit_[q]) {
      // The neighbour uses the midpoint too, so the side takes two triangles. A block with no
      // split child writes 8 triangles when all neighbours are split and 4 when none is.
      add(a, centre_, b);
      add(b, centre_, e);
    } else {
      // The unsplit neighbour has one straight edge here, so b is left out; using it would open a
      // crack.
      add(a, centre_, e);
    }
  }
}

}  // namespace Zelvo
