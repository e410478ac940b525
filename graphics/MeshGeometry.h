#pragma once
// Triangles on their way into a mesh: vertices with a position, a normal and
// one texture coordinate (the layout every mesh of the registry draws
// with), three indices per face and a material per face. The built-in
// shapes and the glTF reader fill one; Mesh::create and the animated
// meshes' containers turn it into device buffers and a picking mesh.

#include <cstdint>
#include <vector>

#include <platform/d3d9/D3D9.h>
#include <platform/d3d9/D3D9Material.h>
#include <platform/d3dx9/D3DXMath.h>
#include <platform/d3dx9/D3DXMesh.h>

namespace Zelvo {

struct MeshVertex {
  D3DXVECTOR3 position;
  D3DXVECTOR3 normal;
  float u = 0.0f;
  float v = 0.0f;
};

// The vertex layout above, as a flexible format and as a declaration.
constexpr DWORD kMeshVertexFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr UINT kMeshVertexStride = sizeof(MeshVertex);
const D3DVERTEXELEMENT9* meshVertexElements();

// A material with one colour for diffuse and ambient light.
D3DMATERIAL9 makeMeshMaterial(float r, float g, float b, float a = 1.0f);

class MeshGeometry {
 public:
  // The faces sorted by material (stably), with one attribute range per
  // material in use; faces and vertices are renumbered so that each range
  // is contiguous. Materials no face uses keep their ids but get no range.
  struct Sorted {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DWORD> attributes;  // per face
    std::vector<D3DXATTRIBUTERANGE> ranges;
    std::vector<std::uint32_t> sourceVertices;  // the added vertex each one copies
  };

  // Index of the new material.
  DWORD addMaterial(const D3DMATERIAL9& material);
  std::uint32_t addVertex(const MeshVertex& vertex);
  // The corners are indices of added vertices, in clockwise order seen from
  // the front (Direct3D's default front face).
  void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, DWORD material);

  const std::vector<D3DMATERIAL9>& materials() const { return materials_; }
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t faceCount() const { return attributes_.size(); }
  bool empty() const { return attributes_.empty(); }
  Sorted sorted() const;

 private:
  std::vector<D3DMATERIAL9> materials_;
  std::vector<MeshVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<DWORD> attributes_;
};

}  // namespace Zelvo
