/*
 * Gathers materials, vertices and triangles, then regroups them so that each material's faces can
 * be drawn as one range. The add methods only append and return the new index, which later calls
 * refer to. sorted() leaves the gathered data alone and builds a renumbered copy.
 */
#include "graphics/MeshGeometry.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace Zelvo {

// The offsets follow MeshVertex: position at 0, normal at 12, texture coordinate at 24, 32 bytes
// in all. They have to change together with the struct and kMeshVertexFvf.
const D3DVERTEXELEMENT9* meshVertexElements() {
  static const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
      {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      D3DDECL_END()};
  return elements;
}

D3DMATERIAL9 makeMeshMaterial(float r, float g, float b, float a) {
  D3DMATERIAL9 material{};
  material.Diffuse = {r, g, b, a};
  material.Ambient = {r, g, b, a};
  material.Specular = {0.0f, 0.0f, 0.0f, 1.0f};
  material.Emissive = {0.0f, 0.0f, 0.0f, 1.0f};
  material.Power = 1.0f;
  return material;
}

DWORD MeshGeometry::addMaterial(const D3DMATERIAL9& material) {
  materials_.push_back(material);
  return static_cast<DWORD>(materials_.size() - 1);
}

std::uint32_t MeshGeometry::addVertex(const MeshVertex& vertex) {
  vertices_.push_back(vertex);
  return static_cast<std::uint32_t>(vertices_.size() - 1);
}

// Face i has its corners at 3i to 3i + 2 and its material at i; sorted() relies on this.
void MeshGeometry::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, DWORD material) {
  indices_.insert(indices_.end(), {a, b, c});
  attributes_.push_back(material);
}

// Sorts face numbers rather than faces: materials 1, 0, 1 give the order 1, 0, 2, and so a range
// of one face for material 0 and one of two faces, starting at face 1, for material 1.
MeshGeometry::Sorted MeshGeometry::sorted() const {
  std::vector<std::size_t> order(attributes_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return attributes_[a] < attributes_[b]; });
  Sorted out;
  constexpr std::uint32_t kUnplaced = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::uint32_t> placed(vertices_.size(), kUnplaced);
  for (std::size_t face : order) {
    const DWORD attribute = attributes_[face];
    if (out.ranges.empty() || out.ranges.back().AttribId != attribute) {
      const auto faceStart = static_cast<DWORD>(out.attributes.size());
      const auto vertexStart = static_cast<DWORD>(out.vertices.size());
      out.ranges.push_back({attribute, faceStart, 0, vertexStart, 0});
      // Each range has vertices of its own, so that its vertex span is exact.
      std::fill(placed.begin(), placed.end(), kUnplaced);
    }
    // A vertex is copied at its first use within a range and shared after that: two triangles with
    // a common edge give 4 vertices, not 6. One used by two materials is copied for each.
    for (int corner = 0; corner < 3; ++corner) {
      const std::uint32_t old = indices_[face * 3 + corner];
      if (placed[old] == kUnplaced) {
        placed[old] = static_cast<std::uint32_t>(out.vertices.size());
        out.vertices.push_back(vertices_[old]);
        out.sourceVertices.push_back(old);
      }
      out.indices.push_back(placed[old]);
    }
    out.attributes.push_back(attribute);
    D3DXATTRIBUTERANGE& range = out.ranges.back();
    ++range.FaceCount;
    range.VertexCount = static_cast<DWORD>(out.vertices.size()) - range.VertexStart;
  }
  return out;
}

}  // namespace Zelvo
