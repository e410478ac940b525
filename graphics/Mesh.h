#pragma once
// One static mesh of the device's mesh registry (MeshManager): the buffers,
// the subsets and their materials that the mesh objects draw with, a CPU
// copy for picking, and the model-space bounds. Everything lives in the
// managed pool, so a mesh needs nothing on device loss.

#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <graphics/MeshGeometry.h>
#include <platform/d3dx9/D3DXMesh.h>

namespace Zelvo {

class Texture2D;

// The look of one attribute id. The textures are held (one reference each)
// and may be absent.
struct MeshMaterial {
  D3DMATERIAL9 material{};
  Retained<Texture2D> diffuse{};
  Retained<Texture2D> bump{};
  Retained<Texture2D> reflection{};
};

// Model-space bounds of a mesh: the box of its vertices and the sphere
// around their mean that holds them all.
struct MeshBounds {
  D3DXVECTOR3 boxMin{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 boxMax{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 sphereCenter{0.0f, 0.0f, 0.0f};
  float sphereRadius = 0.0f;
  float sphereRadiusSq = 0.0f;

  static MeshBounds of(const std::vector<D3DXVECTOR3>& points);
};

class Mesh : public NamedObject {
 public:
  // The geometry's buffers on `device`; null (with a log line) when the
  // geometry is empty, has an index past its vertices, or the device
  // refuses a buffer.
  static Mesh* create(const std::wstring& name, const MeshGeometry& geometry,
                      IDirect3DDevice9* device);

  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  DWORD m_numSubsets = 0;
  std::vector<DWORD> m_subsetAttributes;  // attribute id per subset
  // Attribute id to range index; empty when they are the same, a negative
  // entry skips the attribute.
  std::vector<int> m_attributeToRange;
  std::vector<D3DXATTRIBUTERANGE> m_attributeRanges;
  std::vector<MeshMaterial> m_materials;  // per attribute id
  Retained<IDirect3DVertexBuffer9> m_vertexBuffer;
  UINT m_vertexStride = 0;
  Retained<IDirect3DIndexBuffer9> m_indexBuffer;
  Retained<IDirect3DVertexDeclaration9> m_vertexDeclaration;
  Retained<ID3DXMesh> m_pickMesh;
  MeshBounds m_bounds;

 protected:
  explicit Mesh(const std::wstring& name);
  ~Mesh() override;
};

// What Mesh::create and the animated meshes' containers share: the picking
// (and drawing) ID3DXMesh of sorted geometry, with its attribute table set.
// 32-bit indices beyond 65535 vertices. Null with a log line on failure.
ID3DXMesh* createMeshFromGeometry(const MeshGeometry::Sorted& sorted, IDirect3DDevice9* device,
                                  const std::wstring& name);

}  // namespace Zelvo
