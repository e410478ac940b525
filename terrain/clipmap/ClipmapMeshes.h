#pragma once
// The few small meshes every level of a clipmap is drawn from, as grid
// vertices (x, z) in units of the level's spacing and triangle lists. With
// n vertices per level side and m = (n + 1) / 4 per block side:
//  - the block, m x m vertices, twelve of which ring a level and four fill
//    the finest level's centre;
//  - the fix-ups, four 3 x m strips closing the gaps between the ring's
//    blocks in the middle of each side;
//  - the trims, L shapes one cell wide along two sides of a level's hole,
//    closing the gap the next finer level leaves (variant 0: low x and
//    high z, 1: high x and high z, 2: high x and low z, 3: low x and low z);
//  - the perimeter, triangles without area along a level's outer edge.

#include <cstdint>
#include <vector>

namespace Zelvo {

struct ClipmapMesh {
  std::vector<std::int16_t> vertices;  // x, z of each vertex
  std::vector<std::uint32_t> indices;  // three per triangle

  std::uint32_t vertexCount() const { return static_cast<std::uint32_t>(vertices.size() / 2); }
  std::uint32_t triangleCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }
};

ClipmapMesh clipmapBlockMesh(int m);
ClipmapMesh clipmapFixupMesh(int m);
ClipmapMesh clipmapTrimMesh(int m, int variant);
ClipmapMesh clipmapPerimeterMesh(int n);

}  // namespace Zelvo
