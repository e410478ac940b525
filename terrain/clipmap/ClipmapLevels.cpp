// The level textures of the clipmap: their windows around the level
// origins, filled whole at the start and after a jump, and strip by strip
// as the viewer moves.

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <terrain/clipmap/ClipmapRenderer.h>

namespace Zelvo {

namespace {

constexpr std::size_t kTexelFloats = 4;

float* texelAt(const D3DLOCKED_RECT& locked, std::uint32_t x, std::uint32_t z) {
  auto* row = static_cast<std::uint8_t*>(locked.pBits) +
              static_cast<std::size_t>(z) * static_cast<std::size_t>(locked.Pitch);
  return reinterpret_cast<float*>(row) + kTexelFloats * x;
}

}  // namespace

bool ClipmapRenderer::initLevels() {
  levels_.assign(levelCount_, ClipmapLevel{});
  for (std::uint32_t k = 0; k < levelCount_; ++k) {
    const std::int32_t spacing = 1 << k;
    const std::int32_t offset = (spacing - 1) - static_cast<std::int32_t>(n_ / 2) * spacing;
    levels_[k].offsetX = offset;
    levels_[k].offsetZ = offset;
  }
  for (std::uint32_t k = levelCount_; k-- > 0;) {
    if (FAILED(D3DXCreateTexture(device_, textureSize_, textureSize_, 1, D3DUSAGE_DYNAMIC,
                                 D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT,
                                 levels_[k].texture.out()))) {
      logLine(globalLog(), LogLevel::Essential, LogType::Error,
              {L"Zelvo::ClipmapRenderer::initLevels: a level texture cannot be made; "
               L"the clipmap is not drawn"});
      return false;
    }
    fillWindow(k);
  }
  return true;
}

void ClipmapRenderer::moveOrigins(std::uint32_t k) {
  ClipmapLevel& level = levels_[k];
  const auto mask = static_cast<std::int32_t>(~((1u << (k + 1)) - 1u));
  level.prevOriginX = level.originX;
  level.prevOriginZ = level.originZ;
  level.originX = accumX_ & mask;
  level.originZ = accumZ_ & mask;
}

void ClipmapRenderer::fillWindow(std::uint32_t k) {
  const auto size = static_cast<std::int32_t>(textureSize_);
  const std::int32_t x = (levels_[k].originX >> k) - margin_;
  const std::int32_t z = (levels_[k].originZ >> k) - margin_;
  fillRegion(k, x, z, x + size, z + size, 0, 0);
}

void ClipmapRenderer::updateLevels(std::int32_t dirX, std::int32_t dirZ) {
  const auto size = static_cast<std::int32_t>(textureSize_);
  for (std::uint32_t k = levelCount_; k-- > 0;) {
    moveOrigins(k);
    const ClipmapLevel& level = levels_[k];
    if (level.originX == level.prevOriginX && level.originZ == level.prevOriginZ) {
      continue;
    }
    if (std::abs(level.originX - level.prevOriginX) > size ||
        std::abs(level.originZ - level.prevOriginZ) > size) {
      fillWindow(k);
      continue;
    }
    const std::int32_t xOld = (level.prevOriginX >> k) - margin_;
    const std::int32_t xNew = (level.originX >> k) - margin_;
    const std::int32_t zOld = (level.prevOriginZ >> k) - margin_;
    const std::int32_t zNew = (level.originZ >> k) - margin_;
    fillRegion(k, std::min(xOld, xNew), std::min(zOld, zNew), std::max(xOld, xNew),
               std::max(zOld, zNew), dirX, dirZ);
  }
}

void ClipmapRenderer::refreshLevels() {
  if (!ready_) {
    return;
  }
  for (std::uint32_t k = levelCount_; k-- > 0;) {
    moveOrigins(k);
    fillWindow(k);
  }
}

// Rows z0..z1 over a whole texture width, then columns x0..x1 over the rest
// of the rows. A band on the side the viewer moves to samples one texture
// width further on: there lie the texels that came into view, stored where
// the ones that left it were.
void ClipmapRenderer::fillRegion(std::uint32_t k, std::int32_t x0, std::int32_t z0, std::int32_t x1,
                                 std::int32_t z1, std::int32_t dirX, std::int32_t dirZ) {
  IDirect3DTexture9* texture = levels_[k].texture.get();
  D3DLOCKED_RECT locked{};
  if (!texture ||
      FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_NOSYSLOCK | D3DLOCK_NO_DIRTY_UPDATE))) {
    logLine(globalLog(), LogLevel::Important, LogType::Error,
            {L"Zelvo::ClipmapRenderer::fillRegion: a level texture does not lock; its "
             L"heights stay as they were"});
    return;
  }
  const auto size = static_cast<std::int32_t>(textureSize_);
  const std::int32_t xs = dirX > 0 ? x1 : x0;
  fillBand(locked, k, {xs, z0, xs + size, z1}, 0, dirZ > 0 ? size : 0);
  fillBand(locked, k, {x0, z1, x1, z0 + size}, dirX > 0 ? size : 0, 0);
  texture->UnlockRect(0);
}

// The 2 x 2 groups from (x0, z0) on, while below (x1, z1). A group reads
// the heights of three rows, and its last row is the next group's first:
// each height of the band is evaluated once, a row at a time.
void ClipmapRenderer::fillBand(const D3DLOCKED_RECT& locked, std::uint32_t k,
                               const TexelRange& band, std::int32_t shiftX,
                               std::int32_t shiftZ) const {
  if (band.x0 >= band.x1 || band.z0 >= band.z1) {
    return;
  }
  const std::int32_t groups = (band.x1 - band.x0 + 1) / 2;
  const auto sampleRow = [&](std::int32_t z, std::vector<float>& row) {
    row.resize(2 * static_cast<std::size_t>(groups) + 1);
    for (std::size_t c = 0; c < row.size(); ++c) {
      row[c] =
          heightAt(k, static_cast<std::int64_t>(band.x0) + shiftX + static_cast<std::int64_t>(c),
                   static_cast<std::int64_t>(z) + shiftZ);
    }
  };
  std::vector<float> rows[3];
  sampleRow(band.z0, rows[0]);
  for (std::int32_t z = band.z0; z < band.z1; z += 2) {
    sampleRow(z + 1, rows[1]);
    sampleRow(z + 2, rows[2]);
    for (std::int32_t group = 0; group < groups; ++group) {
      const std::size_t c = 2 * static_cast<std::size_t>(group);
      writeGroup(locked, band.x0 + 2 * group, z, {&rows[0][c], &rows[1][c], &rows[2][c]});
    }
    std::swap(rows[0], rows[2]);
  }
}

// The 2 x 2 texels at (x, z) from the nine heights around them, h[r][c] at
// (x + c, z + r): h of each, and hc, the height level k + 1 shows there,
// from the even texels that are its vertices.
void ClipmapRenderer::writeGroup(const D3DLOCKED_RECT& locked, std::int32_t x, std::int32_t z,
                                 const GroupHeights& h) const {
  const std::uint32_t mask = textureSize_ - 1;
  const std::uint32_t x0 = static_cast<std::uint32_t>(x) & mask;
  const std::uint32_t x1 = static_cast<std::uint32_t>(x + 1) & mask;
  const std::uint32_t z0 = static_cast<std::uint32_t>(z) & mask;
  const std::uint32_t z1 = static_cast<std::uint32_t>(z + 1) & mask;
  const auto put = [&locked](std::uint32_t tx, std::uint32_t tz, float height, float coarse) {
    float* texel = texelAt(locked, tx, tz);
    texel[0] = height;
    texel[1] = coarse;
  };
  put(x0, z0, h[0][0], h[0][0]);
  put(x0, z1, h[1][0], (h[0][0] + h[2][0]) / 2.0f);
  put(x1, z0, h[0][1], (h[0][0] + h[0][2]) / 2.0f);
  put(x1, z1, h[1][1], (h[0][0] + h[2][2]) / 2.0f);
}

// The edge-treated height at texel (column, row) of level k.
float ClipmapRenderer::heightAt(std::uint32_t k, std::int64_t column, std::int64_t row) const {
  const ClipmapLevel& level = levels_[k];
  const auto size = static_cast<float>(textureSize_);
  const auto u = static_cast<float>(column * (std::int64_t{1} << k) + level.offsetX) / size;
  const auto v = static_cast<float>(row * (std::int64_t{1} << k) + level.offsetZ) / size;
  return edgeTreatedHeight(heightParameter_, edgeMode_, u, v);
}

float ClipmapRenderer::sampleHeight(float u, float v) const {
  return sampleClipmapHeight(heightParameter_, u, v);
}

}  // namespace Zelvo
