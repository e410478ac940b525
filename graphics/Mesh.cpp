/*
 * Turns sorted triangles into the device objects a static mesh draws with, plus a D3DX mesh for
 * picking and the model-space bounds. Mesh::create sorts the geometry, checks its materials, makes
 * the picking mesh and then fills separate vertex and index buffers from the same sorted data.
 * Because both come from one sort, ranges, indices and attribute ids agree between them. A refusal
 * is logged and gives null, and whatever was made up to then is released.
 */
#include "graphics/Mesh.h"

#include <cstring>
#include <limits>

#include <core/LogLine.h>
#include <graphics/Texture2D.h>
#include <platform/d3dx9/D3DXGeometry.h>

namespace Zelvo {
namespace mesh_record {
namespace {

ModuleLogger& log() {
  return moduleLog(LogModule::MeshManager);
}

// `why` follows the name directly, so it has to bring its own leading space or colon.
void logRefused(const std::wstring& name, const wchar_t* why) {
  logLine(log(), LogLevel::Essential, LogType::Error, {L"Zelvo::Mesh::create ", name, why});
}

bool indicesInside(const MeshGeometry::Sorted& sorted) {
  for (std::uint32_t index : sorted.indices) {
    if (index >= sorted.vertices.size()) {
      return false;
    }
  }
  return true;
}

// Works for vertex and index buffers alike, as their Lock calls have the same form. Offset and
// size 0 lock the whole buffer, which must hold at least `size` bytes. A failed Unlock counts as a
// failure too.
template <class Buffer>
bool fill(Buffer* buffer, const void* bytes, std::size_t size) {
  void* target = nullptr;
  if (FAILED(buffer->Lock(0, 0, &target, 0))) {
    return false;
  }
  std::memcpy(target, bytes, size);
  return SUCCEEDED(buffer->Unlock());
}

// The indices in 16 bits when every vertex fits, else 32.
bool createIndexBuffer(IDirect3DDevice9* device, const std::vector<std::uint32_t>& indices,
                       bool wide, IDirect3DIndexBuffer9** out) {
  // 36 indices take 72 bytes in 16 bits and 144 in 32.
  const std::size_t size = indices.size() * (wide ? 4 : 2);
  if (FAILED(device->CreateIndexBuffer(static_cast<UINT>(size), D3DUSAGE_WRITEONLY,
                                       wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED, out,
                                       nullptr))) {
    return false;
  }
  if (wide) {
    return fill(*out, indices.data(), size);
  }
  // The conversion to WORD would cut off higher bits, so `wide` may be false only when every index
  // is below 65536.
  std::vector<WORD> narrow(indices.begin(), indices.end());
  return fill(*out, narrow.data(), size);
}

}  // namespace
}  // namespace mesh_record

MeshBounds MeshBounds::of(const std::vector<D3DXVECTOR3>& points) {
  MeshBounds bounds;
  const auto count = static_cast<DWORD>(points.size());
  if (count == 0 ||
      FAILED(D3DXComputeBoundingBox(points.data(), count, sizeof(D3DXVECTOR3), &bounds.boxMin,
                                    &bounds.boxMax)) ||
      FAILED(D3DXComputeBoundingSphere(points.data(), count, sizeof(D3DXVECTOR3),
                                       &bounds.sphereCenter, &bounds.sphereRadius))) {
    // A fresh value, so that a failure in the sphere step does not leave a box without its sphere.
    return MeshBounds{};
  }
  bounds.sphereRadiusSq = bounds.sphereRadius * bounds.sphereRadius;
  return bounds;
}

ID3DXMesh* createMeshFromGeometry(const MeshGeometry::Sorted& sorted, IDirect3DDevice9* device,
                                  const std::wstring& name) {
  if (sorted.attributes.empty() || !mesh_record::indicesInside(sorted)) {
    mesh_record::logRefused(name, L" has no faces or an index past its vertices");
    return nullptr;
  }
  // 65535 vertices still get 16 bits, with 65534 as the highest index; 65536 vertices get 32.
  const bool wide = sorted.vertices.size() > std::numeric_limits<WORD>::max();
  ID3DXMesh* mesh = nullptr;
  if (FAILED(D3DXCreateMeshFVF(
          static_cast<DWORD>(sorted.attributes.size()), static_cast<DWORD>(sorted.vertices.size()),
          D3DXMESH_MANAGED | (wide ? D3DXMESH_32BIT : 0), kMeshVertexFvf, device, &mesh))) {
    mesh_record::logRefused(name, L" could not be made as a D3DX mesh");
    return nullptr;
  }
  void* data = nullptr;
  mesh->LockVertexBuffer(0, &data);
  std::memcpy(data, sorted.vertices.data(), sorted.vertices.size() * sizeof(MeshVertex));
  mesh->UnlockVertexBuffer();
  mesh->LockIndexBuffer(0, &data);
  if (wide) {
    std::memcpy(data, sorted.indices.data(), sorted.indices.size() * 4);
  } else {
    // Copied element by element, because each 32-bit index has to shrink to a WORD; the wide case
    // can copy raw memory.
    std::copy(sorted.indices.begin(), sorted.indices.end(), static_cast<WORD*>(data));
  }
  mesh->UnlockIndexBuffer();
  DWORD* attributes = nullptr;
  mesh->LockAttributeBuffer(0, &attributes);
  std::copy(sorted.attributes.begin(), sorted.attributes.end(), attributes);
  mesh->UnlockAttributeBuffer();
  // The ranges fit only because the faces were written in sorted order, each range being one
  // contiguous run.
  mesh->SetAttributeTable(sorted.ranges.data(), static_cast<DWORD>(sorted.ranges.size()));
  return mesh;
}

// The caller receives the one reference to the new mesh and has to release it or pass it on, as
// MeshManager::addMesh does.
Mesh* Mesh::create(const std::wstring& name, const MeshGeometry& geometry,
                   IDirect3DDevice9* device) {
  if (!device) {
    mesh_record::logRefused(name, L" without a device");
    return nullptr;
  }
  const MeshGeometry::Sorted sorted = geometry.sorted();
  // Drawing looks materials up by attribute id, so an id without a material is refused before any
  // device object is made.
  for (const D3DXATTRIBUTERANGE& range : sorted.ranges) {
    if (range.AttribId >= geometry.materials().size()) {
      mesh_record::logRefused(name, L" has a face without a material");
      return nullptr;
    }
  }
  ID3DXMesh* pick = createMeshFromGeometry(sorted, device, name);
  if (!pick) {
    return nullptr;
  }
  // Held by a Retained from here on, so the early return below frees the mesh together with the
  // buffers already made.
  auto mesh = Retained<Mesh>::adopt(new Mesh(name));
  mesh->m_pickMesh = Retained<ID3DXMesh>::adopt(pick);
  mesh->m_vertexStride = kMeshVertexStride;
  const std::size_t vertexBytes = sorted.vertices.size() * sizeof(MeshVertex);
  // The chain stops at the first failure, so no buffer is filled that was not created. The index
  // width is taken from the picking mesh, which keeps both index buffers in the same format. The
  // vertex buffer has no FVF (0), since the declaration describes its layout.
  const bool made =
      SUCCEEDED(device->CreateVertexBuffer(static_cast<UINT>(vertexBytes), D3DUSAGE_WRITEONLY, 0,
                                           D3DPOOL_MANAGED, mesh->m_vertexBuffer.out(), nullptr)) &&
      mesh_record::fill(mesh->m_vertexBuffer.get(), sorted.vertices.data(), vertexBytes) &&
      mesh_record::createIndexBuffer(device, sorted.indices, pick->GetOptions() & D3DXMESH_32BIT,
                                     mesh->m_indexBuffer.out()) &&
      SUCCEEDED(
          device->CreateVertexDeclaration(meshVertexElements(), mesh->m_vertexDeclaration.out()));
  if (!made) {
    mesh_record::logRefused(name, L": the device refused its buffers");
    return nullptr;
  }
  mesh->m_attributeRanges = sorted.ranges;
  mesh->m_numSubsets = static_cast<DWORD>(sorted.ranges.size());
  // Ranges come per material in use: map every material id to its range.
  mesh->m_attributeToRange.assign(geometry.materials().size(), -1);
  // With three materials and faces only on 0 and 2 there are two ranges: m_subsetAttributes
  // becomes {0, 2} and m_attributeToRange {0, -1, 1}.
  for (std::size_t i = 0; i < sorted.ranges.size(); ++i) {
    mesh->m_subsetAttributes.push_back(sorted.ranges[i].AttribId);
    if (sorted.ranges[i].AttribId < mesh->m_attributeToRange.size()) {
      mesh->m_attributeToRange[sorted.ranges[i].AttribId] = static_cast<int>(i);
    }
  }
  // Unused materials are kept as well, so that an attribute id stays a valid index. The textures
  // start out empty.
  for (const D3DMATERIAL9& material : geometry.materials()) {
    mesh->m_materials.push_back({material});
  }
  // Taken from the sorted vertices, which leave out those no triangle uses, so stray vertices do
  // not widen the bounds.
  std::vector<D3DXVECTOR3> points;
  for (const MeshVertex& vertex : sorted.vertices) {
    points.push_back(vertex.position);
  }
  mesh->m_bounds = MeshBounds::of(points);
  return mesh.detach();
}

Mesh::Mesh(const std::wstring& name) : NamedObject(name) {}

Mesh::~Mesh() {
  // The textures first, then the device objects in the order they were made.
  m_materials.clear();
  m_vertexBuffer.reset();
  m_indexBuffer.reset();
  m_vertexDeclaration.reset();
  m_pickMesh.reset();
}

}  // namespace Zelvo
