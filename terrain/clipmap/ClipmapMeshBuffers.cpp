// The clipmap's device buffers: the vertex declaration, the instance
// stream, and the meshes of ClipmapMeshes.h as 16-bit index lists over
// vertices of two int16, the block and fix-up meshes reordered for the
// vertex cache first.

#include <cstring>
#include <utility>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <platform/d3dx9/D3DXMesh.h>
#include <terrain/clipmap/ClipmapMeshes.h>
#include <terrain/clipmap/ClipmapRenderer.h>

namespace Zelvo {

namespace {

// `what` becomes the subject of the message, for a failed creation and a failed lock alike.
void logBufferFailure(const wchar_t* what) {
  logLine(globalLog(), LogLevel::Essential, LogType::Error,
          {std::wstring(L"Zelvo::ClipmapRenderer: "), what,
           L" cannot be made; the clipmap is not drawn"});
}

// The mesh after the device's mesh optimiser has reordered it for the
// vertex cache; the mesh as it was when the optimiser fails.
ClipmapMesh cacheOrdered(const ClipmapMesh& mesh, DWORD options, IDirect3DDevice9* device) {
  // The work is done on a temporary D3DX mesh and `mesh` stays untouched, so each early return
  // hands back the complete input, never a half-copied result.
  Retained<ID3DXMesh> d3dxMesh;
  if (FAILED(D3DXCreateMeshFVF(mesh.triangleCount(), mesh.vertexCount(), options, D3DFVF_XYZ,
                               device, d3dxMesh.out()))) {
    return mesh;
  }
  // The option sets the index size of the working mesh, so writing and reading back both have to
  // go by it; 16-bit indices walked as 32-bit would overrun the buffer.
  const bool wide = (options & D3DXMESH_32BIT) != 0;
  void* data = nullptr;
  if (FAILED(d3dxMesh->LockVertexBuffer(0, &data))) {
    return mesh;
  }
  auto* positions = static_cast<float*>(data);
  for (std::uint32_t i = 0; i < mesh.vertexCount(); ++i) {
    // D3DFVF_XYZ takes three floats a vertex, so the pair (x, z) goes around a flat y: vertex 2
    // reads vertices[4] and vertices[5] and fills floats 6 to 8.
    positions[3 * i] = mesh.vertices[2 * i];
    positions[3 * i + 1] = 0.0f;
    positions[3 * i + 2] = mesh.vertices[2 * i + 1];
  }
  d3dxMesh->UnlockVertexBuffer();
  if (FAILED(d3dxMesh->LockIndexBuffer(0, &data))) {
    return mesh;
  }
  for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
    if (wide) {
      static_cast<std::uint32_t*>(data)[i] = mesh.indices[i];
    } else {
      static_cast<std::uint16_t*>(data)[i] = static_cast<std::uint16_t>(mesh.indices[i]);
    }
  }
  d3dxMesh->UnlockIndexBuffer();
  // One entry per triangle edge. With an epsilon of 0 only vertices at exactly equal positions
  // count as one, which suits whole-number coordinates.
  std::vector<DWORD> adjacency(3 * d3dxMesh->GetNumFaces());
  if (FAILED(d3dxMesh->GenerateAdjacency(0.0f, adjacency.data())) ||
      FAILED(d3dxMesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_COMPACT,
                                       adjacency.data(), nullptr, nullptr, nullptr))) {
    return mesh;
  }
  ClipmapMesh ordered;
  if (FAILED(d3dxMesh->LockVertexBuffer(0, &data))) {
    return mesh;
  }
  // Locked afresh, since optimising may replace the buffer and reorder or drop vertices; from here
  // on the counts come from the D3DX mesh, not from `mesh`.
  positions = static_cast<float*>(data);
  for (DWORD i = 0; i < d3dxMesh->GetNumVertices(); ++i) {
    // Exact, as these floats were int16 values before and have only changed places.
    ordered.vertices.push_back(static_cast<std::int16_t>(positions[3 * i]));
    ordered.vertices.push_back(static_cast<std::int16_t>(positions[3 * i + 2]));
  }
  d3dxMesh->UnlockVertexBuffer();
  if (FAILED(d3dxMesh->LockIndexBuffer(0, &data))) {
    return mesh;
  }
  for (DWORD i = 0; i < 3 * d3dxMesh->GetNumFaces(); ++i) {
    ordered.indices.push_back(wide ? static_cast<std::uint32_t*>(data)[i]
                                   : static_cast<std::uint16_t*>(data)[i]);
  }
  d3dxMesh->UnlockIndexBuffer();
  return ordered;
}

}  // namespace

bool ClipmapRenderer::createDeclaration() {
  // Stream 0 carries the 4-byte mesh vertex, stream 1 two float4 of the instance, the second at
  // byte 16; the first 32 bytes of an instance have to keep that layout.
  const D3DVERTEXELEMENT9 elements[] = {
      {0, 0, D3DDECLTYPE_SHORT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
      {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
      {1, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
      D3DDECL_END()};
  if (FAILED(device_->CreateVertexDeclaration(elements, vertexDeclaration_.out()))) {
    logBufferFailure(L"the vertex declaration");
    return false;
  }
  return true;
}

bool ClipmapRenderer::createInstanceBuffer() {
  // The array in memory and the device buffer get the same number of entries: with 6 levels, 13 *
  // 6 + 4 = 82.
  instances_.assign(13 * levelCount_ + 4, ClipmapInstance{});
  const auto bytes = static_cast<UINT>(instances_.size() * sizeof(ClipmapInstance));
  void* data = nullptr;
  // The lock is tried only once the buffer exists. A default-pool buffer has to be released before
  // the device is reset and made again afterwards.
  if (FAILED(device_->CreateVertexBuffer(bytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0,
                                         D3DPOOL_DEFAULT, instanceBuffer_.out(), nullptr)) ||
      FAILED(instanceBuffer_->Lock(0, 0, &data, 0))) {
    logBufferFailure(L"the instance buffer");
    return false;
  }
  // The content of a new buffer is undefined, so it starts as zeros.
  std::memset(data, 0, bytes);
  instanceBuffer_->Unlock();
  return true;
}

bool ClipmapRenderer::createMeshes() {
  const auto m = static_cast<int>(m_);
  // The 32-bit option concerns the working mesh only; both index lists are uploaded as 16-bit.
  if (!uploadOptimised(clipmapBlockMesh(m), D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, block_,
                       blockIndices_) ||
      !uploadOptimised(clipmapFixupMesh(m), 0, fixup_, fixupIndices_)) {
    return false;
  }
  for (int variant = 0; variant < 4; ++variant) {
    // The four trims list their vertices in the same strip order, so the indices of variant 0
    // serve them all. They bypass the optimiser, which could renumber each variant differently and
    // break that sharing.
    const ClipmapMesh trim = clipmapTrimMesh(m, variant);
    if (!uploadVertices(trim, trims_[variant]) ||
        (variant == 0 && !uploadIndices(trim.indices, trimIndices_))) {
      return false;
    }
  }
  const ClipmapMesh perimeter = clipmapPerimeterMesh(static_cast<int>(n_));
  return uploadVertices(perimeter, perimeter_) &&
         uploadIndices(perimeter.indices, perimeterIndices_);
}

bool ClipmapRenderer::uploadOptimised(const ClipmapMesh& mesh, DWORD options, MeshBuffers& out,
                                      Retained<IDirect3DIndexBuffer9>& indices) {
  // Vertices and indices have to come from the same reordered mesh, since the optimiser may
  // renumber the vertices.
  const ClipmapMesh ordered = cacheOrdered(mesh, options, device_);
  return uploadVertices(ordered, out) && uploadIndices(ordered.indices, indices);
}

bool ClipmapRenderer::uploadVertices(const ClipmapMesh& mesh, MeshBuffers& out) {
  // The vector holds x and z as separate elements: a block with m = 4 has 16 vertices, 32 elements
  // and 64 bytes.
  const auto bytes = static_cast<UINT>(mesh.vertices.size() * sizeof(std::int16_t));
  void* data = nullptr;
  if (FAILED(device_->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                         out.vertices.out(), nullptr)) ||
      FAILED(out.vertices->Lock(0, 0, &data, 0))) {
    logBufferFailure(L"a mesh's vertex buffer");
    return false;
  }
  std::memcpy(data, mesh.vertices.data(), bytes);
  out.vertices->Unlock();
  // Set only after the copy has succeeded, and from the mesh uploaded, so the counts match the
  // buffer's content.
  out.vertexCount = mesh.vertexCount();
  out.triangleCount = mesh.triangleCount();
  return true;
}

bool ClipmapRenderer::uploadIndices(const std::vector<std::uint32_t>& indices,
                                    Retained<IDirect3DIndexBuffer9>& out) {
  const auto bytes = static_cast<UINT>(indices.size() * sizeof(std::uint16_t));
  void* data = nullptr;
  if (FAILED(device_->CreateIndexBuffer(bytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                        out.out(), nullptr)) ||
      FAILED(out->Lock(0, 0, &data, 0))) {
    logBufferFailure(L"a mesh's index buffer");
    return false;
  }
  auto* to = static_cast<std::uint16_t*>(data);
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // Indices have to stay below 65536 to survive the narrowing; a block of m * m vertices does so
    // up to m = 256, whose highest index is 65535.
    to[i] = static_cast<std::uint16_t>(indices[i]);
  }
  out->Unlock();
  return true;
}

}  // namespace Zelvo
