// The terrain's level of detail: which blocks split for an eye, and that
// the triangles they give cover the grid without a crack wherever the eye
// goes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <terrain/heightmap/TerrainQuadNode.h>
#include <tests/terrain/heightmap/HeightMapTestSupport.h>

namespace heightmap_test {
namespace {

// A rough 33 × 33 grid of noise over 64 × 64 units, 16 high.
Zelvo::Retained<Zelvo::HeightMapObjekt> roughGrid(const std::wstring& extra = L"") {
  return terrain(
      LR"(SIZE="33" )" + extra + LR"(><PERLIN_NOISE ENABLE="1" SCALE="8" ANZAHL="4" SEED="3"/>)",
      objekt_test::loneContext(), LR"(<SCALE X="64" Y="16" Z="64"/>)");
}

std::vector<std::uint32_t> trianglesFor(Zelvo::HeightMapObjekt& grid, const D3DXVECTOR3& eye) {
  grid.updateCameraDistance(nullptr, &eye);
  const unsigned n = grid.getGridSize();
  std::vector<std::uint32_t> indices((n - 1) * (n - 1) * 6);
  indices.resize(grid.emitTriangles(indices.data()));
  return indices;
}

// Every edge inside the grid is shared by exactly two triangles, every
// border edge belongs to one, and the triangles cover the grid's area once:
// a vertex in the middle of another block's edge (a crack) breaks the first.
void expectWatertight(const std::vector<std::uint32_t>& indices, unsigned n,
                      const std::string& context) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  double area = 0.0;
  auto column = [n](std::uint32_t index) { return static_cast<double>(index % n); };
  auto row = [n](std::uint32_t index) { return static_cast<double>(index / n); };
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t a = corner[k];
      const std::uint32_t b = corner[(k + 1) % 3];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
    area += std::fabs((column(corner[1]) - column(corner[0])) * (row(corner[2]) - row(corner[0])) -
                      (column(corner[2]) - column(corner[0])) * (row(corner[1]) - row(corner[0]))) /
            2.0;
  }
  EXPECT_DOUBLE_EQ(area, static_cast<double>((n - 1) * (n - 1))) << context;
  const double last = n - 1.0;
  for (const auto& [edge, count] : edges) {
    const bool border = (column(edge.first) == column(edge.second) &&
                         (column(edge.first) == 0.0 || column(edge.first) == last)) ||
                        (row(edge.first) == row(edge.second) &&
                         (row(edge.first) == 0.0 || row(edge.first) == last));
    EXPECT_EQ(count, border ? 1 : 2) << context << ": edge " << edge.first << "-" << edge.second;
  }
}

TEST(TerrainQuadNode, AFarEyeDrawsTheRootFan) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = roughGrid();
  const std::vector<std::uint32_t> indices = trianglesFor(*grid, D3DXVECTOR3(0, 1e6f, 0));
  ASSERT_EQ(indices.size(), 24U);
  const Zelvo::TerrainQuadNode* root = grid->getLodRoot();
  for (std::size_t t = 0; t < 8; ++t) {
    EXPECT_EQ(indices[3 * t + 1], static_cast<std::uint32_t>(root->getCentre()));
  }
  expectWatertight(indices, grid->getGridSize(), "far away");
}

TEST(TerrainQuadNode, AFlatBlockSplitsNearerThanHalfTimesTheDistanceFactor) {
  // Half 64, C = 4, roughness 0: the root splits nearer than 256 units.
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid =
      terrain(LR"(SIZE="129">)", objekt_test::loneContext(), LR"(<SCALE X="128" Y="1" Z="128"/>)");
  const Zelvo::TerrainQuadNode* root = grid->getLodRoot();
  ASSERT_EQ(root->getHalf(), 64);
  const Zelvo::TerrainVertex& centre =
      grid->getVertices()[static_cast<std::size_t>(root->getCentre())];
  const D3DXVECTOR3 above(centre.x, centre.y, centre.z);
  trianglesFor(*grid, above + D3DXVECTOR3(0, 255.9f, 0));
  EXPECT_EQ(grid->getVertexEnabled()[static_cast<std::size_t>(root->getCentre())], 1);
  const std::vector<std::uint32_t> far = trianglesFor(*grid, above + D3DXVECTOR3(0, 256.1f, 0));
  EXPECT_EQ(grid->getVertexEnabled()[static_cast<std::size_t>(root->getCentre())], 0);
  // Stopping the split removes every finer triangle in that same frame.
  EXPECT_EQ(far.size(), 24U);
}

TEST(TerrainQuadNode, NoCrackOpensAsTheEyeCrossesTheTerrain) {
  for (const wchar_t* morphing : {L"", L"MORPHING=\"1\""}) {
    Zelvo::Retained<Zelvo::HeightMapObjekt> grid = roughGrid(morphing);
    for (int step = 0; step <= 40; ++step) {
      const float s = static_cast<float>(step) / 40.0f;
      const D3DXVECTOR3 eye(-40.0f + 80.0f * s, 2.0f + 30.0f * s * s, -30.0f + 50.0f * s);
      const std::vector<std::uint32_t> indices = trianglesFor(*grid, eye);
      expectWatertight(indices, grid->getGridSize(), "step " + std::to_string(step));
      if (HasFailure()) {
        return;
      }
    }
  }
}

TEST(TerrainQuadNode, RootErrorsKeepTheLargestChildErrorForAllChildren) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = roughGrid();
  const Zelvo::TerrainQuadNode* root = grid->getLodRoot();
  const double shared = root->getChild(0)->getError();
  EXPECT_GT(shared, 0.0);
  for (int k = 1; k < 4; ++k) {
    EXPECT_EQ(root->getChild(k)->getError(), shared);
  }
}

// The height of the drawn triangles at grid coordinates (ci, cj).
float drawnHeight(const Zelvo::HeightMapObjekt& grid, const std::vector<std::uint32_t>& indices,
                  float ci, float cj) {
  const unsigned n = grid.getGridSize();
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    float i[3], j[3], y[3];
    for (int k = 0; k < 3; ++k) {
      i[k] = static_cast<float>(indices[t + k] % n);
      j[k] = static_cast<float>(indices[t + k] / n);
      y[k] = grid.getVertices()[indices[t + k]].y;
    }
    const float det = (j[1] - j[2]) * (i[0] - i[2]) + (i[2] - i[1]) * (j[0] - j[2]);
    const float a = ((j[1] - j[2]) * (ci - i[2]) + (i[2] - i[1]) * (cj - j[2])) / det;
    const float b = ((j[2] - j[0]) * (ci - i[2]) + (i[0] - i[2]) * (cj - j[2])) / det;
    const float c = 1.0f - a - b;
    if (a >= 0.0f && b >= 0.0f && c >= 0.0f) {
      return a * y[0] + b * y[1] + c * y[2];
    }
  }
  return NAN;
}

// The largest change of the drawn surface at a few points between two
// frames, as the eye moves in small steps across the terrain.
float largestJump(const std::wstring& morphing) {
  Zelvo::Retained<Zelvo::HeightMapObjekt> grid = roughGrid(morphing);
  std::vector<float> previous;
  float largest = 0.0f;
  for (int step = 0; step <= 100; ++step) {
    const D3DXVECTOR3 eye(-40.0f + 0.8f * static_cast<float>(step), 12.0f, 3.0f);
    const std::vector<std::uint32_t> indices = trianglesFor(*grid, eye);
    std::vector<float> heights;
    for (int a = 0; a < 8; ++a) {
      for (int b = 0; b < 8; ++b) {
        heights.push_back(drawnHeight(*grid, indices, 4.0f * a + 1.3f, 4.0f * b + 2.6f));
      }
    }
    for (std::size_t k = 0; k < previous.size(); ++k) {
      largest = std::max(largest, std::fabs(heights[k] - previous[k]));
    }
    previous = heights;
  }
  return largest;
}

TEST(TerrainQuadNode, MorphedVerticesGlideInsteadOfJumping) {
  const float glide = largestJump(L"MORPHING=\"1\"");
  const float jump = largestJump(L"");
  std::printf("largest change per step: %.4f morphing, %.4f without\n", glide, jump);
  EXPECT_LT(glide, 0.25f * jump);
}

}  // namespace
}  // namespace heightmap_test
