/*
 * Draws nested square grids around the viewer, coarser with distance, from a few shared meshes
 * placed by instance records. init checks the sizes, builds the Direct3D objects and sets ready_,
 * without which update and render do nothing. update turns the viewer's position into whole cells,
 * has the level origins moved, rebuilds the records in instances_ and copies them into the
 * instance buffer. render walks the levels from the finest outward and turns the list from
 * levelDraws into instanced draws that read the records by slot. The slot layout (12 ring blocks
 * per level, 4 centre blocks, one whole-level record per level) is shared by writeInstances,
 * levelDraws and levelSlot and has to change in all three together.
 */
#include "terrain/clipmap/ClipmapRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <graphics/Effect.h>
#include <render3d/view/BaseObjekt.h>

namespace Zelvo {

namespace {

constexpr UINT kInstanceStride = sizeof(ClipmapInstance);
constexpr UINT kVertexStride = 2 * sizeof(std::int16_t);
// Viewer cells beyond this would overflow the level origins.
constexpr float kViewerLimit = 1073741824.0f;  // 2^30

// Returns false in every case, so that checkLimits can log and refuse in one statement.
bool refuse(const wchar_t* condition) {
  logLine(globalLog(), LogLevel::Essential, LogType::Error,
          {std::wstring(L"ZelvoObjekt: the clipmap needs "), condition, L"; it is not drawn"});
  return false;
}

std::int32_t sign(std::int32_t value) {
  return (value > 0) - (value < 0);
}

}  // namespace

ClipmapRenderer::ClipmapRenderer(IDirect3DDevice9* device) : device_(device) {}

bool ClipmapRenderer::checkLimits(std::uint32_t levelCount, std::uint32_t n,
                                  std::uint32_t textureSize) const {
  const std::uint32_t m = (n + 1) / 4;
  if (!(n > 6)) {
    return refuse(L"_n > 6");
  }
  // A block has m * m vertices reached by 16-bit indices: m = 256 gives 65536 and passes, m = 257
  // gives 66049 and is refused.
  if (!(m * m < 65537)) {
    return refuse(L"_m * _m < 65537");
  }
  if (!(levelCount > 0)) {
    return refuse(L"levelCount > 0");
  }
  if (levelCount > kMaxLevels) {
    return refuse(L"levelCount <= 16");
  }
  if ((n + 1) % 4 != 0) {
    return refuse(L"(_n + 1) % 4 == 0");
  }
  // A power of two shares no bit with its predecessor: 1024 & 1023 is 0, 1000 & 999 is 992. Zero
  // passes that test too but fails the second, as n + 1 is larger.
  if ((textureSize & (textureSize - 1)) != 0 || n + 1 > textureSize) {
    return refuse(L"a texture size that is a power of two of at least _n + 1");
  }
  return true;
}

bool ClipmapRenderer::init(Effect* effect, const Parameter* heightParameter,
                           ClipmapEdgeMode edgeMode, std::uint32_t levelCount, std::uint32_t n,
                           std::uint32_t textureSize) {
  // Drops what an earlier init built, so a refused second init leaves the renderer unready rather
  // than half old.
  release();
  effect_ = effect;
  heightParameter_ = heightParameter;
  edgeMode_ = edgeMode;
  if (!device_ || !checkLimits(levelCount, n, textureSize)) {
    return false;
  }
  levelCount_ = levelCount;
  n_ = n;
  m_ = (n + 1) / 4;
  textureSize_ = textureSize;
  viewerCellX_ = viewerCellZ_ = 0.0f;
  accumX_ = accumZ_ = 0;
  // The texels to spare on either side of the window: 1024 and n = 127 give 448. checkLimits has
  // ensured n + 1 <= textureSize, so the unsigned subtraction cannot wrap.
  margin_ = static_cast<std::int32_t>(textureSize - n - 1) / 2;
  finestLevel_ = 0;
  texelSize_ = 1.0f / static_cast<float>(textureSize);
  centreBlockCount_ = 0;
  const auto m = static_cast<float>(m_);
  // Block corners in cells of the level, the ring of 12 first, then the 4 centre blocks;
  // writeInstances relies on that order. With m = 32 a side of the ring starts blocks at 0, 31, 64
  // and 95: neighbours share a vertex line, and the two cells from 62 to 64 are left to the
  // fix-up. The centre blocks cover 32 to 94 of the hole from 31 to 95, which leaves one cell all
  // round for the trims.
  const float origins[16][2] = {{0, 0},
                                {m - 1, 0},
                                {2 * m, 0},
                                {3 * m - 1, 0},
                                {3 * m - 1, m - 1},
                                {3 * m - 1, 2 * m},
                                {3 * m - 1, 3 * m - 1},
                                {2 * m, 3 * m - 1},
                                {m - 1, 3 * m - 1},
                                {0, 3 * m - 1},
                                {0, 2 * m},
                                {0, m - 1},
                                {m, m},
                                {2 * m - 1, m},
                                {m, 2 * m - 1},
                                {2 * m - 1, 2 * m - 1}};
  std::copy(&origins[0][0], &origins[0][0] + 32, &blockOrigins_[0][0]);
  // The first step that fails skips the others, and release then gives back what the earlier ones
  // made.
  ready_ = createDeclaration() && initLevels() && createInstanceBuffer() && createMeshes();
  if (!ready_) {
    release();
  }
  return ready_;
}

void ClipmapRenderer::release() {
  ready_ = false;
  vertexDeclaration_.reset();
  for (MeshBuffers* mesh :
       {&block_, &fixup_, &trims_[0], &trims_[1], &trims_[2], &trims_[3], &perimeter_}) {
    *mesh = MeshBuffers{};
  }
  instanceBuffer_.reset();
  blockIndices_.reset();
  fixupIndices_.reset();
  trimIndices_.reset();
  perimeterIndices_.reset();
  levels_.clear();
  instances_.clear();
}

void ClipmapRenderer::update(const D3DXVECTOR3& viewer) {
  if (!ready_) {
    return;
  }
  // Written as a negated "less than" so that a NaN coordinate, which fails every comparison, is
  // turned away as well.
  if (!(std::fabs(viewer.x) < kViewerLimit) || !(std::fabs(viewer.z) < kViewerLimit)) {
    logLine(globalLog(), LogLevel::Notable, LogType::Warning,
            {L"Zelvo::ClipmapRenderer::update: the viewer lies beyond the clipmap's "
             L"reach; the levels stay where they were"});
    return;
  }
  const float fx = std::floor(viewer.x);
  const float fz = std::floor(viewer.z);
  // Both operands are whole and below 2^30 in size, so the difference fits 32 bits. Going from 3.7
  // to -0.2 moves from cell 3 to cell -1, so dx is -4.
  const auto dx = static_cast<std::int32_t>(std::floor(fx - viewerCellX_));
  const auto dz = static_cast<std::int32_t>(std::floor(fz - viewerCellZ_));
  viewerCellX_ = fx;
  viewerCellZ_ = fz;
  finestLevel_ = 0;
  if (dx != 0 || dz != 0) {
    // updateLevels is passed just the direction; the distance reaches the level code through these
    // sums.
    accumX_ += dx;
    accumZ_ += dz;
    updateLevels(sign(dx), sign(dz));
  }
  // Done even when no cell was crossed, so a buffer that failed to lock is written again by the
  // next update.
  writeInstances();
  writeInstanceBuffer();
}

// Places a block whose corner is (bx, bz) in cells of level k. For k = 2, n = 127, originX = 8 and
// bx = 31 the offset is -249, so x is 8 - 249 + 124 = -117 and the texel is 2 + 31 = 33. The
// origin is a multiple of 2^(k+1), so the shift loses nothing. The texel coordinates are not
// folded into [0, 1], so the lookup depends on wrapping.
ClipmapInstance ClipmapRenderer::blockInstance(std::uint32_t k, float bx, float bz) const {
  const ClipmapLevel& level = levels_[k];
  const auto spacing = static_cast<float>(1u << k);
  return ClipmapInstance{{spacing, spacing},
                         {static_cast<float>(level.originX + level.offsetX) + spacing * bx,
                          static_cast<float>(level.originZ + level.offsetZ) + spacing * bz},
                         {texelSize_, texelSize_},
                         {(static_cast<float>(level.originX >> k) + bx) * texelSize_,
                          (static_cast<float>(level.originZ >> k) + bz) * texelSize_}};
}

// Every ring and centre block is written, so the counts are 12 per level
// and 4; the ranges and counts would allow leaving out blocks out of view.
void ClipmapRenderer::writeInstances() {
  for (std::uint32_t k = finestLevel_; k < levelCount_; ++k) {
    ClipmapLevel& level = levels_[k];
    level.blockCount = 0;
    for (int b = 0; b < 12; ++b) {
      instances_[12 * k + level.blockCount++] =
          blockInstance(k, blockOrigins_[b][0], blockOrigins_[b][1]);
    }
  }
  centreBlockCount_ = 0;
  for (int b = 12; b < 16; ++b) {
    instances_[12 * levelCount_ + centreBlockCount_++] =
        blockInstance(finestLevel_, blockOrigins_[b][0], blockOrigins_[b][1]);
  }
  // Fix-ups, trims and the perimeter span a whole level, so they share one record at block origin
  // (0, 0).
  for (std::uint32_t k = 0; k < levelCount_; ++k) {
    instances_[levelSlot(k)] = blockInstance(k, 0.0f, 0.0f);
  }
}

void ClipmapRenderer::writeInstanceBuffer() {
  void* data = nullptr;
  // Discarding leaves the old contents undefined, which is why the whole vector is copied, not
  // just changed records.
  if (FAILED(instanceBuffer_->Lock(0, 0, &data, D3DLOCK_DISCARD))) {
    logLine(globalLog(), LogLevel::Important, LogType::Error,
            {L"Zelvo::ClipmapRenderer::update: the instance buffer does not lock; the "
             L"blocks stay where they were"});
    return;
  }
  std::memcpy(data, instances_.data(), instances_.size() * sizeof(ClipmapInstance));
  instanceBuffer_->Unlock();
}

// Needs k >= 1. The finer origin is a multiple of 2^k, and bit k tells an odd multiple from an
// even one, hence which side of the hole stays open. For k = 1 a finer origin of (4, 6) has the
// bit clear in x and set in z, giving variant 2.
int ClipmapRenderer::trimVariant(std::uint32_t k) const {
  const ClipmapLevel& finer = levels_[k - 1];
  const bool x = (finer.originX & (1 << k)) != 0;
  const bool z = (finer.originZ & (1 << k)) != 0;
  if (!x) {
    return z ? 2 : 1;
  }
  return z ? 3 : 0;
}

void ClipmapRenderer::render() {
  ID3DXEffect* fx = effect_ ? effect_->getD3DXEffect() : nullptr;
  if (!ready_ || !fx) {
    return;
  }
  fx->SetInt("g_textyp", edgeMode_ == EDGE_WRAP ? 1 : 0);
  fx->SetFloat("g_texSize", static_cast<float>(textureSize_));
  device_->SetVertexDeclaration(vertexDeclaration_.get());
  device_->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
  device_->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 1);
  for (std::uint32_t k = finestLevel_; k < levelCount_; ++k) {
    const auto spacing = static_cast<float>(1u << k);
    const float band = static_cast<float>(n_) / 10.0f;
    // For n = 127 at level 0 the last two values are 49.3 and 12.7; they add up to 62, one cell
    // short of the 63 from centre to edge.
    const D3DXVECTOR4 viewer(viewerCellX_, viewerCellZ_,
                             ((static_cast<float>(n_) - 1.0f) * 0.5f - band - 1.0f) * spacing,
                             band * spacing);
    fx->SetVector("Viewer", &viewer);
    fx->SetTexture("g_heightmap", levels_[k].texture.get());
    // Parameters set inside an active pass reach the device only through this call. render begins
    // no pass itself, so the caller must have one open.
    fx->CommitChanges();
    drawLevel(k);
  }
  // The stream frequencies are device state and would otherwise carry over into later draws that
  // are not instanced.
  device_->SetStreamSourceFreq(0, 1);
  device_->SetStreamSourceFreq(1, 1);
  BaseObjekt::clearDeclarationCache();
}

// The finest level closes its centre with four blocks and the whole trims
// 1 and 3, which both cover the two corner cells where they meet; the
// ground is opaque, so those two cells are merely drawn twice. Coarser
// levels close the gap around the finer one with the one trim on the side
// it leaves open.
std::vector<ClipmapDraw> ClipmapRenderer::levelDraws(std::uint32_t k) const {
  const std::uint32_t whole = levelSlot(k);
  // The trim is one cell thick along two sides of a hole 2m cells wide: 4m - 1 cells of two
  // triangles. For m = 32 that is 127 cells and 254 triangles.
  const std::uint32_t trimTriangles = 8 * m_ - 2;
  std::vector<ClipmapDraw> draws;
  if (k == finestLevel_) {
    draws.push_back({ClipmapMeshKind::Trim1, 1, whole, 0, trimTriangles});
    draws.push_back({ClipmapMeshKind::Trim3, 1, whole, 0, trimTriangles});
    // The count is zero between init and the first update, and a draw of zero instances must not
    // be issued.
    if (centreBlockCount_ > 0) {
      draws.push_back(
          {ClipmapMeshKind::Block, centreBlockCount_, 12 * levelCount_, 0, block_.triangleCount});
    }
  } else {
    // Relies on Trim0 to Trim3 being consecutive in the enum. k lies above finestLevel_ here, so
    // trimVariant finds a finer level.
    const auto trim =
        static_cast<ClipmapMeshKind>(static_cast<int>(ClipmapMeshKind::Trim0) + trimVariant(k));
    draws.push_back({trim, 1, whole, 0, trimTriangles});
  }
  if (levels_[k].blockCount > 0) {
    draws.push_back(
        {ClipmapMeshKind::Block, levels_[k].blockCount, 12 * k, 0, block_.triangleCount});
  }
  draws.push_back({ClipmapMeshKind::Fixup, 1, whole, 0, fixup_.triangleCount});
  draws.push_back({ClipmapMeshKind::Perimeter, 1, whole, 0, perimeter_.triangleCount});
  return draws;
}

void ClipmapRenderer::drawLevel(std::uint32_t k) {
  for (const ClipmapDraw& draw : levelDraws(k)) {
    const MeshBuffers& mesh = meshBuffers(draw.mesh);
    device_->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | draw.instances);
    device_->SetStreamSource(0, mesh.vertices.get(), 0, kVertexStride);
    // Direct3D 9 draws take no first instance, so the stream offset selects the record: slot 24
    // starts at byte 768, with 32 bytes a record.
    device_->SetStreamSource(1, instanceBuffer_.get(), draw.slot * kInstanceStride,
                             kInstanceStride);
    device_->SetIndices(meshIndices(draw.mesh));
    device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, mesh.vertexCount,
                                  3 * draw.firstTriangle, draw.triangles);
  }
}

const ClipmapRenderer::MeshBuffers& ClipmapRenderer::meshBuffers(ClipmapMeshKind kind) const {
  switch (kind) {
    case ClipmapMeshKind::Block:
      return block_;
    case ClipmapMeshKind::Fixup:
      return fixup_;
    case ClipmapMeshKind::Perimeter:
      return perimeter_;
    default:
      return trims_[static_cast<int>(kind) - static_cast<int>(ClipmapMeshKind::Trim0)];
  }
}

IDirect3DIndexBuffer9* ClipmapRenderer::meshIndices(ClipmapMeshKind kind) const {
  switch (kind) {
    case ClipmapMeshKind::Block:
      return blockIndices_.get();
    case ClipmapMeshKind::Fixup:
      return fixupIndices_.get();
    case ClipmapMeshKind::Perimeter:
      return perimeterIndices_.get();
    default:
      return trimIndices_.get();
  }
}

}  // namespace Zelvo
