/*
 * Checks the clipmap's meshes by their counts and then by the ground they cover together. The
 * coverage test replays on the CPU what the draws describe: it takes each level's draws, fetches
 * the mesh for each, places its triangles by the instance records, and counts in a map how often
 * each unit cell is hit. Gaps, overlaps and overhang between levels then show up as wrong counts,
 * without rendering anything.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <terrain/clipmap/ClipmapMeshes.h>
#include <terrain/clipmap/ClipmapRenderer.h>
#include <tests/terrain/clipmap/ClipmapTestSupport.h>

namespace clipmap_test {
namespace {

TEST(ClipmapMeshesTest, HaveTheSizesOfTheirGrid) {
  // With n = 4m - 1, a block has m x m vertices and 2 (m - 1)^2 = 1922 triangles. The fix-ups have
  // 12m vertices, a trim has 8m + 2 vertices and 8m - 2 triangles, and the perimeter has 4 (n - 1)
  // vertices.
  const int m = 32;  // n = 127
  EXPECT_EQ(Zelvo::clipmapBlockMesh(m).vertexCount(), 1024u);
  EXPECT_EQ(Zelvo::clipmapBlockMesh(m).triangleCount(), 1922u);
  EXPECT_EQ(Zelvo::clipmapFixupMesh(m).vertexCount(), 384u);
  EXPECT_EQ(Zelvo::clipmapFixupMesh(m).triangleCount(), 496u);
  for (int variant = 0; variant < 4; ++variant) {
    EXPECT_EQ(Zelvo::clipmapTrimMesh(m, variant).vertexCount(), 258u);
    EXPECT_EQ(Zelvo::clipmapTrimMesh(m, variant).triangleCount(), 254u);
  }
  EXPECT_EQ(Zelvo::clipmapPerimeterMesh(127).vertexCount(), 504u);
  EXPECT_EQ(Zelvo::clipmapPerimeterMesh(127).triangleCount(), 250u);
}

using Cell = std::pair<std::int64_t, std::int64_t>;

Zelvo::ClipmapMesh meshOf(Zelvo::ClipmapMeshKind kind, int m, int n) {
  switch (kind) {
    case Zelvo::ClipmapMeshKind::Block:
      return Zelvo::clipmapBlockMesh(m);
    case Zelvo::ClipmapMeshKind::Fixup:
      return Zelvo::clipmapFixupMesh(m);
    case Zelvo::ClipmapMeshKind::Perimeter:
      return Zelvo::clipmapPerimeterMesh(n);
    default:
      // The distance from Trim0 is the variant, so the four trim kinds must stay consecutive and
      // in variant order.
      return Zelvo::clipmapTrimMesh(
          m, static_cast<int>(kind) - static_cast<int>(Zelvo::ClipmapMeshKind::Trim0));
  }
}

// Adds one to every unit ground cell whose sample point (x + 0.5,
// z + 0.25), never on an edge of the grid's triangles, lies inside.
void rasterise(const double (&p)[3][2], std::map<Cell, int>& cover) {
  // Twice the signed area of the triangle a, b, (x, z): the sign tells on which side of the line
  // from a to b the point lies.
  const auto side = [](const double* a, const double* b, double x, double z) {
    return (b[0] - a[0]) * (z - a[1]) - (b[1] - a[1]) * (x - a[0]);
  };
  const double area = side(p[0], p[1], p[2][0], p[2][1]);
  if (area == 0.0) {
    return;  // the perimeter's triangles cover nothing
  }
  const double lowX = std::min({p[0][0], p[1][0], p[2][0]});
  const double highX = std::max({p[0][0], p[1][0], p[2][0]});
  const double lowZ = std::min({p[0][1], p[1][1], p[2][1]});
  const double highZ = std::max({p[0][1], p[1][1], p[2][1]});
  // The casts cut towards zero, so these bounds are right only for corners at whole numbers. The
  // high end is left out because cell x reaches from x to x + 1.
  for (auto z = static_cast<std::int64_t>(lowZ); z < static_cast<std::int64_t>(highZ); ++z) {
    for (auto x = static_cast<std::int64_t>(lowX); x < static_cast<std::int64_t>(highX); ++x) {
      const double sx = static_cast<double>(x) + 0.5;
      // A diagonal between whole-numbered corners crosses x + 0.5 at a half, so a quarter keeps
      // the sample off it.
      const double sz = static_cast<double>(z) + 0.25;
      // Multiplying by the area cancels the winding: an inside point gives three positive values
      // whichever way the triangle turns.
      const double a = side(p[0], p[1], sx, sz) * area;
      const double b = side(p[1], p[2], sx, sz) * area;
      const double c = side(p[2], p[0], sx, sz) * area;
      if (a > 0.0 && b > 0.0 && c > 0.0) {
        ++cover[{x, z}];
      }
    }
  }
}

// Every draw of every level, placed by its instance records, covers the
// coarsest level's square: none left out, none beyond, and each cell once
// but the two corner cells the finest level's trims 1 and 3 share.
TEST_F(ClipmapTest, LevelsCoverTheGroundOnceButTheFinestTrimsCornersWhereverTheViewerIs) {
  constexpr int kN = 31;
  // Must stay (kN + 1) / 4, since the meshes are built here from kM while the renderer derives its
  // layout from kN.
  constexpr int kM = 8;
  constexpr std::uint32_t kLevels = 4;
  const PlaneParameter flat(0.0f, 0.0f, 0.0f);
  // Origins 0 and 2 on each axis put level 0 at its four possible places within level 1, whose
  // origin steps by 4.
  const std::pair<float, float> viewers[] = {{0, 0},   {1, 0},   {2, 0},   {0, 2},
                                             {2, 2},   {4, 6},   {-3, 5},  {13, -9},
                                             {-8, -8}, {21, 37}, {-17, 30}};
  for (const auto& [vx, vz] : viewers) {
    SCOPED_TRACE(testing::Message() << "viewer " << vx << ", " << vz);
    Zelvo::ClipmapRenderer renderer(device());
    ASSERT_TRUE(renderer.init(nullptr, &flat, Zelvo::EDGE_ZERO, kLevels, kN, 64));
    renderer.update(D3DXVECTOR3(vx, 0.0f, vz));
    std::map<Cell, int> cover;
    for (std::uint32_t k = 0; k < kLevels; ++k) {
      for (const Zelvo::ClipmapDraw& draw : renderer.levelDraws(k)) {
        const Zelvo::ClipmapMesh mesh = meshOf(draw.mesh, kM, kN);
        for (std::uint32_t i = 0; i < draw.instances; ++i) {
          const Zelvo::ClipmapInstance& place = renderer.instances()[draw.slot + i];
          // A draw may use just a part of its mesh, so its triangle range is honoured here.
          for (std::uint32_t t = draw.firstTriangle; t < draw.firstTriangle + draw.triangles; ++t) {
            double p[3][2];
            for (int corner = 0; corner < 3; ++corner) {
              const std::uint32_t v = mesh.indices[3 * t + static_cast<std::uint32_t>(corner)];
              p[corner][0] = place.position[0] + mesh.vertices[2 * v] * place.spacing[0];
              p[corner][1] = place.position[1] + mesh.vertices[2 * v + 1] * place.spacing[1];
            }
            rasterise(p, cover);
          }
        }
      }
    }
    const Zelvo::ClipmapLevel& coarsest = renderer.levels()[kLevels - 1];
    const std::int64_t x0 = coarsest.originX + coarsest.offsetX;
    const std::int64_t z0 = coarsest.originZ + coarsest.offsetZ;
    // 30 cells of 8 units make the square 240 wide.
    const std::int64_t width = (kN - 1) * (1 << (kLevels - 1));
    const Zelvo::ClipmapLevel& finest = renderer.levels()[0];
    const std::int64_t fx = finest.originX + finest.offsetX;
    const std::int64_t fz = finest.originZ + finest.offsetZ;
    // For m = 8 these are the cells (22, 7) and (7, 22), counted from the finest level's low
    // corner.
    const std::set<Cell> corners = {{fx + 3 * kM - 2, fz + kM - 1}, {fx + kM - 1, fz + 3 * kM - 2}};
    std::set<Cell> twice;
    int more = 0;
    int outside = 0;
    for (const auto& [cell, count] : cover) {
      const bool inside = cell.first >= x0 && cell.first < x0 + width && cell.second >= z0 &&
                          cell.second < z0 + width;
      outside += inside ? 0 : 1;
      if (count == 2) {
        twice.insert(cell);
      }
      more += count > 2 ? 1 : 0;
    }
    EXPECT_EQ(twice, corners);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(outside, 0);
    // The map holds only cells that were hit. With none outside, a size of 240 x 240 = 57600
    // therefore means that no cell was left out.
    EXPECT_EQ(static_cast<std::int64_t>(cover.size()), width * width);
  }
}

}  // namespace
}  // namespace clipmap_test
