/*
 * Builds the clipmap's flat grids as (x, z) pairs and triangle lists. Vertices are added first,
 * because the indices are computed from the order of adding. Block, fix-up and trim cells are
 * split from their low-x, low-z corner to the opposite one, the diagonal along which
 * ClipmapRenderer::writeGroup averages the coarser height, and they all wind the same way; a
 * changed vertex order has to keep both.
 */
#include "terrain/clipmap/ClipmapMeshes.h"

#include <utility>

namespace Zelvo {

namespace {

void addVertex(ClipmapMesh& mesh, int x, int z) {
  mesh.vertices.push_back(static_cast<std::int16_t>(x));
  mesh.vertices.push_back(static_cast<std::int16_t>(z));
}

void addTriangle(ClipmapMesh& mesh, int a, int b, int c) {
  mesh.indices.insert(mesh.indices.end(),
                      {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                       static_cast<std::uint32_t>(c)});
}

// One fix-up region of 3 x m vertices: vertex (r, c) at `place`(r, c).
template <class Place>
void addFixupRegion(ClipmapMesh& mesh, int m, int region, Place place) {
  // Counts on the regions being added in order from 0: with m = 4 each has 12 vertices, so region
  // 2 starts at 24.
  const int first = 3 * m * region;
  for (int r = 0; r < m; ++r) {
    for (int c = 0; c < 3; ++c) {
      const auto [x, z] = place(r, c);
      addVertex(mesh, x, z);
    }
  }
  const bool alongX = region == 0 || region == 2;
  for (int r = 0; r + 1 < m; ++r) {
    for (int c = 0; c < 2; ++c) {
      const int a = first + 3 * r + c;
      if (alongX) {
        addTriangle(mesh, a, a + 1, a + 4);
        addTriangle(mesh, a + 3, a, a + 4);
      } else {
        // In regions 1 and 3 x falls as c rises, which mirrors the cell; this other pair of
        // triangles restores winding and diagonal.
        addTriangle(mesh, a + 3, a + 1, a + 4);
        addTriangle(mesh, a + 3, a, a + 1);
      }
    }
  }
}

// The two legs of a trim, vertex pairs in drawing order.
void addTrimVertices(ClipmapMesh& mesh, int m, int variant) {
  // Variants 0 to 3 put the legs at low x and high z, high x and high z, high x and low z, low x
  // and low z.
  const bool highX = variant == 1 || variant == 2;
  const bool highZ = variant == 0 || variant == 1;
  // First leg: the strip along z at low or high x.
  for (int i = 0; i <= 2 * m; ++i) {
    // Direction and pair order turn together, so one index list winds alike in every variant.
    if (highX) {
      const int z = 3 * m - 1 - i;
      addVertex(mesh, 3 * m - 2, z);
      addVertex(mesh, 3 * m - 1, z);
    } else {
      const int z = m - 1 + i;
      addVertex(mesh, m, z);
      addVertex(mesh, m - 1, z);
    }
  }
  // Second leg: the strip along x at high or low z.
  for (int i = 0; i < 2 * m; ++i) {
    // Starts at the first leg's inner edge, as that leg covers the corner: with m = 4, variant 0
    // runs from x = 4 to 11.
    const int x = highX ? 3 * m - 2 - i : (highZ ? m + i : 3 * m - 1 - i);
    if (highZ) {
      addVertex(mesh, x, highX ? 3 * m - 1 : 3 * m - 2);
      addVertex(mesh, x, highX ? 3 * m - 2 : 3 * m - 1);
    } else {
      addVertex(mesh, x, m);
      addVertex(mesh, x, m - 1);
    }
  }
}

}  // namespace

ClipmapMesh clipmapBlockMesh(int m) {
  ClipmapMesh mesh;
  for (int r = 0; r < m; ++r) {
    for (int c = 0; c < m; ++c) {
      addVertex(mesh, r, c);
    }
  }
  for (int r = 0; r + 1 < m; ++r) {
    for (int c = 0; c + 1 < m; ++c) {
      // With m = 4, r = 1 and c = 2 the cell's corners are 6, 7, 10 and 11.
      const int a = r * m + c;
      addTriangle(mesh, a, a + 1, a + m + 1);
      addTriangle(mesh, a + m, a, a + m + 1);
    }
  }
  return mesh;
}

ClipmapMesh clipmapFixupMesh(int m) {
  const int n = 4 * m - 1;
  ClipmapMesh mesh;
  // Four arms of a cross two cells wide: with m = 4, n is 15, the arms span 6 to 8 across and 0 to
  // 3 or 11 to 14 along.
  addFixupRegion(mesh, m, 0, [m](int r, int c) { return std::pair{r, 2 * m - 2 + c}; });
  addFixupRegion(mesh, m, 1, [m](int r, int c) { return std::pair{2 * m - c, r}; });
  addFixupRegion(mesh, m, 2, [m, n](int r, int c) { return std::pair{n - m + r, 2 * m - 2 + c}; });
  addFixupRegion(mesh, m, 3, [m, n](int r, int c) { return std::pair{2 * m - c, n - m + r}; });
  return mesh;
}

ClipmapMesh clipmapTrimMesh(int m, int variant) {
  ClipmapMesh mesh;
  addTrimVertices(mesh, m, variant);
  for (int i = 1; i <= 4 * m - 1; i += 2) {
    addTriangle(mesh, i - 1, i, i + 1);
    addTriangle(mesh, i, i + 2, i + 1);
  }
  // The first leg ends at vertex 4m + 1, so this starts a separate strip: with m = 4, 7 cells from
  // vertex 18.
  for (int c = 4 * m + 2; c <= 8 * m - 2; c += 2) {
    addTriangle(mesh, c, c + 1, c + 3);
    addTriangle(mesh, c, c + 3, c + 2);
  }
  return mesh;
}

ClipmapMesh clipmapPerimeterMesh(int n) {
  ClipmapMesh mesh;
  for (int z = 0; z < n; ++z) {
    addVertex(mesh, 0, z);
  }
  for (int x = 1; x <= n - 2; ++x) {
    addVertex(mesh, x, n - 1);
  }
  for (int z = n - 1; z >= 0; --z) {
    addVertex(mesh, n - 1, z);
  }
  for (int x = n - 2; x >= 1; --x) {
    addVertex(mesh, x, 0);
  }
  // Each triangle spans two steps of one side and has no area in the grid. That needs an odd n,
  // which puts the corners at even indices: 0, 6, 12 and 18 for n = 7.
  for (int k = 0; k <= 4 * n - 10; k += 2) {
    addTriangle(mesh, k, k + 2, k + 1);
  }
  return mesh;
}

}  // namespace Zelvo
