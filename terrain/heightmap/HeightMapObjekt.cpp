// The grid terrain's map queries and edits, its modification bracket and
// what a refresh does: normals, vertex upload, bounds and LOD tree.

#include "terrain/heightmap/HeightMapObjekt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <graphics/Texture2D.h>
#include <platform/d3dx9/D3DXGeometry.h>
#include <render3d/view/Camera.h>
#include <terrain/heightmap/TerrainQuadNode.h>
#include <terrain/parameters/LayerParameter.h>

namespace Zelvo {

namespace {

constexpr std::uint32_t kEditedBits = 0x1;
constexpr std::uint32_t kHeightBits = 0x3;
constexpr int kRefreshBit = 2;

D3DXVECTOR3 unitLeg(const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
  const D3DXVECTOR3 leg = to - from;
  D3DXVECTOR3 unit;
  D3DXVec3Normalize(&unit, &leg);
  return unit;
}

// The normal of a surface whose legs run along +z and +x.
D3DXVECTOR3 upwardNormal(const D3DXVECTOR3& alongZ, const D3DXVECTOR3& alongX) {
  // The order matters: +z cross +x is +y, and swapping the two would turn the normal downwards.
  // The result is not of unit length, so callers normalise it.
  D3DXVECTOR3 normal;
  D3DXVec3Cross(&normal, &alongZ, &alongX);
  return normal;
}

D3DXVECTOR3 lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float t) {
  return a + (b - a) * t;
}

}  // namespace

HeightMapObjekt::~HeightMapObjekt() {
  // A modification bracket may still be open here, with the blend texture locked since
  // beginModification.
  if (blendTexture_ && blendTexture_->isLocked()) {
    blendTexture_->unlockRect(0);
  }
  releaseGrid();
}

// Both ends count as inside, which is why cellOf has to clamp its far corners. NaN fails the
// comparisons and so lies outside.
bool HeightMapObjekt::insideMap(const D3DXVECTOR2& map) {
  return map.x >= 0.0f && map.x <= 1.0f && map.y >= 0.0f && map.y <= 1.0f;
}

// Expects a place that passed insideMap, as a negative value has no defined conversion to
// unsigned. With 5 vertices a side, (0.6, 1.0) gives fx = 2.4 and fz = 4: columns 2 and 3 with tx
// = 0.4, and row 4 twice with tz = 0, because j1 is clamped to the last row.
HeightMapObjekt::Cell HeightMapObjekt::cellOf(const D3DXVECTOR2& map) const {
  const float last = static_cast<float>(gridSize_ - 1);
  const float fx = last * map.x;
  const float fz = last * map.y;
  Cell cell{};
  cell.i0 = static_cast<unsigned>(fx);
  cell.j0 = static_cast<unsigned>(fz);
  cell.i1 = std::min(cell.i0 + 1, gridSize_ - 1);
  cell.j1 = std::min(cell.j0 + 1, gridSize_ - 1);
  cell.tx = fx - static_cast<float>(cell.i0);
  cell.tz = fz - static_cast<float>(cell.j0);
  return cell;
}

// Reads x, y and z of the vertex as one vector, so they must stay three adjacent floats in
// TerrainVertex. The reference points into vertices_ and ends with any reallocation of it.
const D3DXVECTOR3& HeightMapObjekt::vertexPosition(unsigned index) const {
  return *reinterpret_cast<const D3DXVECTOR3*>(&vertices_[index].x);
}

D3DXVECTOR2* HeightMapObjekt::worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) {
  D3DXVECTOR3 local;
  D3DXVec3TransformCoord(&local, &world, &inverseRotation_);
  // The terrain's position maps to the middle, 0.5. With a position of 100 and a scale of 200, a
  // local x of 150 gives 50 / 200 + 0.5 = 0.75. Nothing is clamped: places off the terrain come
  // out beyond [0, 1], and the map queries and edits test for that.
  out->x = static_cast<float>((local.x - getPosition().x) / getScale().x) + 0.5f;
  out->y = static_cast<float>((local.z - getPosition().z) / getScale().z) + 0.5f;
  return out;
}

float HeightMapObjekt::getHeightAtMap(const D3DXVECTOR2& map) {
  if (!hasGrid() || !insideMap(map)) {
    return 0.0f;
  }
  const Cell c = cellOf(map);
  auto y = [this](unsigned i, unsigned j) { return vertices_[indexOf(i, j)].y; };
  // Blends along x on both rows, then between the rows. Heights 10 and 20 at tx = 0.4 give 14;
  // with 30 on the other row and tz = 0.5 the answer is 22.
  const float a = y(c.i0, c.j0) + (y(c.i1, c.j0) - y(c.i0, c.j0)) * c.tx;
  const float b = y(c.i0, c.j1) + (y(c.i1, c.j1) - y(c.i0, c.j1)) * c.tx;
  return a + (b - a) * c.tz;
}

D3DXVECTOR3* HeightMapObjekt::getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) {
  if (!hasGrid() || !insideMap(map)) {
    *out = getPosition();
    return out;
  }
  const Cell c = cellOf(map);
  auto p = [this](unsigned i, unsigned j) { return vertexPosition(indexOf(i, j)); };
  const D3DXVECTOR3 a = lerp(p(c.i0, c.j0), p(c.i1, c.j0), c.tx);
  const D3DXVECTOR3 b = lerp(p(c.i0, c.j1), p(c.i1, c.j1), c.tx);
  *out = lerp(a, b, c.tz);
  return out;
}

// Cells are split into two triangles along alternating diagonals: p10 to p01 where i0 + j0 is odd,
// p00 to p11 where it is even. tx and tz pick the triangle, and its legs along z and x give the
// normal. Cell (2, 4) is even, and at tx = 0.4, tz = 0 the triangle is p00, p10, p11. The four
// corners must be distinct, since a leg of no length has no direction; getNormalAtMap sees to
// that.
D3DXVECTOR3 HeightMapObjekt::faceNormal(const Cell& cell) const {
  auto p = [this](unsigned i, unsigned j) { return vertexPosition(indexOf(i, j)); };
  const D3DXVECTOR3 p00 = p(cell.i0, cell.j0);
  const D3DXVECTOR3 p10 = p(cell.i1, cell.j0);
  const D3DXVECTOR3 p01 = p(cell.i0, cell.j1);
  const D3DXVECTOR3 p11 = p(cell.i1, cell.j1);
  const bool odd = (cell.i0 + cell.j0) % 2 == 1;
  D3DXVECTOR3 normal;
  if (odd) {
    normal = cell.tx + cell.tz <= 1.0f ? upwardNormal(unitLeg(p00, p01), unitLeg(p00, p10))
                                       : upwardNormal(unitLeg(p10, p11), unitLeg(p01, p11));
  } else {
    normal = cell.tz > cell.tx ? upwardNormal(unitLeg(p00, p01), unitLeg(p01, p11))
                               : upwardNormal(unitLeg(p10, p11), unitLeg(p00, p10));
  }
  D3DXVec3Normalize(&normal, &normal);
  return normal;
}

D3DXVECTOR3* HeightMapObjekt::getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map,
                                             bool smooth) {
  if (!hasGrid() || !insideMap(map)) {
    *out = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    return out;
  }
  Cell c = cellOf(map);
  if (smooth) {
    auto n = [this](unsigned i, unsigned j) {
      const TerrainVertex& v = vertices_[indexOf(i, j)];
      return D3DXVECTOR3(v.nx, v.ny, v.nz);
    };
    const D3DXVECTOR3 a = lerp(n(c.i0, c.j0), n(c.i1, c.j0), c.tx);
    const D3DXVECTOR3 b = lerp(n(c.i0, c.j1), n(c.i1, c.j1), c.tx);
    // A blend of unit normals that differ is shorter than one, hence the normalising that follows.
    const D3DXVECTOR3 mean = lerp(a, b, c.tz);
    D3DXVec3Normalize(out, &mean);
    return out;
  }
  // On the last row or column the clamped corners coincide; the face is
  // that of the last whole cell, at its far edge.
  if (c.i0 == c.i1) {
    // i1 already is the last column, so stepping i0 back makes the cell whole: columns 3 and 4 in
    // a grid of 5.
    c.i0 = gridSize_ - 2;
    c.tx = 1.0f;
  }
  if (c.j0 == c.j1) {
    c.j0 = gridSize_ - 2;
    c.tz = 1.0f;
  }
  *out = faceNormal(c);
  return out;
}

// The height is held three times and the copies must agree: vertices_ is uploaded and queried,
// positions_ feeds the bounds and the change signal, morphTargets_ goes to the LOD tree when
// morphing. Marking the grid dirty is left to the caller.
void HeightMapObjekt::writeHeight(unsigned index, float height) {
  vertices_[index].y = height;
  positions_[index].y = height;
  morphTargets_[index].y = height;
}

void HeightMapObjekt::setHeightAtWorld(const D3DXVECTOR3& world) {
  if (lockHeight_) {
    return;
  }
  D3DXVECTOR2 map;
  setHeightAtMap(*worldToMap(&map, world), static_cast<double>(world.y));
}

// Sets all four corners of the cell, so the whole cell becomes level at the given height. On the
// last row or column some corners coincide; setting one twice does no harm, but its signal is then
// emitted more than once.
void HeightMapObjekt::setHeightAtMap(const D3DXVECTOR2& map, const double& height) {
  if (lockHeight_ || !hasGrid() || !insideMap(map)) {
    return;
  }
  const Cell c = cellOf(map);
  const unsigned corners[4] = {indexOf(c.i0, c.j0), indexOf(c.i0, c.j1), indexOf(c.i1, c.j0),
                               indexOf(c.i1, c.j1)};
  for (unsigned index : corners) {
    writeHeight(index, static_cast<float>(height));
  }
  // A second loop, so that a listener called for the first corner already finds all four written.
  for (unsigned index : corners) {
    vertexChanged.emit(*this, positions_[index]);
  }
  dirty_.merge(kHeightBits, true);
}

// Moves a single vertex, the cell's lower corner and not the nearest one: at fx = 2.9 that is
// column 2.
void HeightMapObjekt::addHeightAtMap(const D3DXVECTOR2& map, const double& delta) {
  if (lockHeight_ || !hasGrid() || !insideMap(map)) {
    return;
  }
  const Cell c = cellOf(map);
  const unsigned index = indexOf(c.i0, c.j0);
  writeHeight(index, vertices_[index].y + static_cast<float>(delta));
  vertexChanged.emit(*this, positions_[index]);
  dirty_.merge(kHeightBits, true);
}

void HeightMapObjekt::flattenAround(const D3DXVECTOR3& centre, double radius, float factor) {
  // Refusing a radius of zero or less also protects the division by radius in the loop.
  if (lockHeight_ || !hasGrid() || radius <= 0.0) {
    return;
  }
  D3DXVECTOR2 map;
  if (!insideMap(*worldToMap(&map, centre))) {
    return;
  }
  const int n = static_cast<int>(gridSize_);
  const float last = static_cast<float>(n - 1);
  const int gi = static_cast<int>(last * map.x);
  const int gj = static_cast<int>(last * map.y);
  // Half-widths in vertices: the grid's own spacing (extent / n, as the
  // vertices were placed) decides how many lie within the radius, plus one
  // for the cell found through n - 1; never fewer than the coarse estimate.
  auto halfWidth = [&](float extent) {
    const int coarse = static_cast<int>((extent / static_cast<float>(n)) * radius + 1.0);
    const double steps = extent > 0.0f ? radius * n / extent : 0.0;
    // steps is capped at n before the cast, so a huge radius over a small extent cannot overflow
    // the int. With n = 129, an extent of 1290 and a radius of 25, steps is 2.5 and fine is 4.
    const int fine = static_cast<int>(std::min(steps, static_cast<double>(n))) + 2;
    return std::min(std::max(coarse, fine), n);
  };
  const int ri = halfWidth(getScale().x);
  const int rj = halfWidth(getScale().z);
  const float r2 = static_cast<float>(radius * radius);
  for (int i = std::max(gi - ri, 0); i <= std::min(gi + ri, n - 1); ++i) {
    for (int j = std::max(gj - rj, 0); j <= std::min(gj + rj, n - 1); ++j) {
      const unsigned index = indexOf(static_cast<unsigned>(i), static_cast<unsigned>(j));
      const D3DXVECTOR3& p = positions_[index];
      const float d2 = (p.z - centre.z) * (p.z - centre.z) + (p.x - centre.x) * (p.x - centre.x);
      // The half-widths merely bound the search; this test decides, and a vertex exactly at the
      // radius stays as it is.
      if (d2 >= r2) {
        continue;
      }
      const float diff = centre.y - p.y;
      const double d = std::sqrt(d2);
      writeHeight(index, static_cast<float>(p.y + diff * (factor + (1.0f - factor) * d / radius)));
      // Set inside the loop, so a call that reaches no vertex marks nothing.
      dirty_.merge(kHeightBits, true);
    }
  }
}

void HeightMapObjekt::beginModification() {
  ++modificationDepth_;
  // Nested calls raise the depth, but the outermost one alone locks the texture, which cannot be
  // locked twice. The lock is kept until closeModification or the destructor releases it.
  if (modificationDepth_ == 1 && blendTexture_) {
    D3DLOCKED_RECT locked;
    blendTexture_->lockRect(0, locked, blendRect_, 0);
  }
  dirty_.merge(kEditedBits, true);
}

// Resets the depth to zero instead of counting down, so one end closes however many begins came
// before it. Without an open bracket it does nothing.
void HeightMapObjekt::closeModification() {
  if (modificationDepth_ != 0) {
    modificationDepth_ = 0;
    if (blendTexture_ && blendTexture_->isLocked()) {
      blendTexture_->unlockRect(0);
    }
  }
}

// The order matters. Normals come before the upload because they travel in the same vertices, and
// the flags are cleared last because uploadVertices skips its copy when none is set.
// terrainChanged goes out after all of this, so listeners meet the finished terrain; it is emitted
// even if nothing was refreshed.
void HeightMapObjekt::endModification() {
  closeModification();
  if (dirty_.test(kRefreshBit) && hasGrid()) {
    computeNormals();
    uploadVertices();
    refreshBounds();
    rebuildLodTree();
  }
  dirty_.clear();
  terrainChanged.emit(*this);
}

// Sums the normals of the up to four quadrants around a vertex: four inside the grid, two on an
// edge, one at a corner. The legs have unit length, so a long one weighs no more than a short one.
D3DXVECTOR3 HeightMapObjekt::quadrantNormal(unsigned i, unsigned j) const {
  const D3DXVECTOR3& centre = vertexPosition(indexOf(i, j));
  const int n = static_cast<int>(gridSize_);
  D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
  for (int sx : {-1, 1}) {
    for (int sz : {-1, 1}) {
      const int ni = static_cast<int>(i) + sx;
      const int nj = static_cast<int>(j) + sz;
      if (ni < 0 || ni >= n || nj < 0 || nj >= n) {
        continue;
      }
      // A leg towards -x is multiplied by -1 to run along +x, and likewise for z, so that all
      // quadrants yield normals on the upper side and do not cancel out.
      const D3DXVECTOR3 alongX =
          unitLeg(centre, vertexPosition(indexOf(static_cast<unsigned>(ni), j))) *
          static_cast<float>(sx);
      const D3DXVECTOR3 alongZ =
          unitLeg(centre, vertexPosition(indexOf(i, static_cast<unsigned>(nj)))) *
          static_cast<float>(sz);
      sum += upwardNormal(alongZ, alongX);
    }
  }
  D3DXVECTOR3 normal;
  D3DXVec3Normalize(&normal, &sum);
  return normal;
}

void HeightMapObjekt::computeNormals() {
  if (!dirty_.test(kRefreshBit)) {
    return;
  }
  for (unsigned i = 0; i < gridSize_; ++i) {
    for (unsigned j = 0; j < gridSize_; ++j) {
      vertices_[indexOf(i, j)].setNormal(quadrantNormal(i, j));
    }
  }
  // Clears its own bit alone. uploadVertices looks at the whole word, so another bit must still be
  // set for the new normals to be copied.
  dirty_.setBit(kRefreshBit, false);
}

bool HeightMapObjekt::uploadVertices() {
  // Nothing to copy counts as success, whereas a missing buffer or an empty grid below is a
  // failure.
  if (dirty_.getWord() == 0) {
    return true;
  }
  if (!vertexBuffer_ || vertices_.empty()) {
    return false;
  }
  const UINT bytes = static_cast<UINT>(vertices_.size() * sizeof(TerrainVertex));
  void* data = nullptr;
  // Discarding gives up the old contents, so all vertices are copied, not just the edited ones.
  if (FAILED(vertexBuffer_->Lock(0, bytes, &data, D3DLOCK_DISCARD))) {
    return false;
  }
  std::memcpy(data, vertices_.data(), bytes);
  return SUCCEEDED(vertexBuffer_->Unlock());
}

void HeightMapObjekt::refreshBounds() {
  const auto count = static_cast<DWORD>(positions_.size());
  D3DXVECTOR3 minimum;
  D3DXVECTOR3 maximum;
  D3DXComputeBoundingBox(positions_.data(), count, sizeof(D3DXVECTOR3), &minimum, &maximum);
  setBoundingBox(AABB(minimum, maximum));
  D3DXVECTOR3 center;
  float radius = 0.0f;
  D3DXComputeBoundingSphere(positions_.data(), count, sizeof(D3DXVECTOR3), &center, &radius);
  setBoundingSphere(BoundingSphere(center, radius));
}

void HeightMapObjekt::rebuildLodTree() {
  // The tree works on raw pointers into the vectors below, so the old one goes before they are
  // refilled. Resizing any of them later calls for a rebuild.
  lodRoot_.reset();
  if (gridSize_ < 3) {
    return;  // a 2 × 2 grid has no block with a centre vertex
  }
  std::fill(vertexEnabled_.begin(), vertexEnabled_.end(), std::uint8_t{0});
  TerrainQuadNode::Grid grid;
  grid.size = static_cast<int>(gridSize_);
  grid.vertexEnabled = vertexEnabled_.data();
  grid.vertices = vertices_.data();
  if (morphing_) {
    grid.positions = positions_.data();
    grid.morphTargets = morphTargets_.data();
  }
  lodBlocks_.assign(vertexEnabled_.size(), nullptr);
  grid.blocks = lodBlocks_.data();
  // The index of the middle vertex: 64 for 129 vertices a side, with 64 more on either side.
  const int half = grid.size / 2;
  lodRoot_ = std::make_unique<TerrainQuadNode>(half, half, half, grid, false);
}

void HeightMapObjekt::setLayerNearFar(unsigned layer, const float& nearScale,
                                      const float& farScale) {
  if (layer < 4) {
    texScaleNear_[layer] = nearScale;
    texScaleFar_[layer] = farScale;
  }
}

void HeightMapObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) {
  SceneObjekt::updateCameraDistance(camera, eyeOverride);
  if (!lodRoot_) {
    return;
  }
  D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
  // The override wins over the camera. With neither, the tree keeps the levels it had.
  if (eyeOverride) {
    eye = *eyeOverride;
  } else if (camera) {
    camera->getEyePosition(eye);
  } else {
    return;
  }
  // restrictLevels works on the levels that update has just chosen, so it has to follow.
  lodRoot_->update(camera, eye, lodDistanceFactor_, lodErrorFactor_, true);
  lodRoot_->restrictLevels();
}

const AABB* HeightMapObjekt::getBoundingBox(const Camera* camera) {
  if (!camera || !lodRoot_) {
    return SceneObjekt::getBoundingBox(camera);
  }
  // Starts as a single point at the terrain's world position and is handed to the tree to be
  // filled in. The returned pointer refers to this member, so the next call with a camera
  // overwrites the box.
  visibleBox_ = AABB(getWorldPosition(), getWorldPosition());
  D3DXVECTOR3 eye;
  camera->getEyePosition(eye);
  lodRoot_->collectVisibleBox(camera, eye, lodDistanceFactor_, lodErrorFactor_, visibleBox_);
  return &visibleBox_;
}

// No capacity is passed along, so the caller must provide room for all that the tree may write.
// Without a tree, as with fewer than 3 vertices a side, nothing is written and the result is 0.
unsigned HeightMapObjekt::emitTriangles(std::uint32_t* indices) const {
  unsigned count = 0;
  if (lodRoot_) {
    lodRoot_->emitTriangles(indices, count);
  }
  return count;
}

}  // namespace Zelvo
