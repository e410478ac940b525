#pragma once
// Direct3DX's triangle mesh: vertices of one flexible vertex format,
// 16- or 32-bit indices, one attribute (subset id) per face and a table of
// attribute ranges, all kept in memory the program locks directly.
//
//   ID3DXMesh* mesh = nullptr;
//   D3DXCreateMeshFVF(faces, vertices, D3DXMESH_32BIT | D3DXMESH_SYSTEMMEM, D3DFVF_XYZ, device,
//                     &mesh);
//   mesh->LockVertexBuffer(0, &vertices); ... mesh->UnlockVertexBuffer();
//   mesh->LockIndexBuffer(0, &indices);   ... mesh->UnlockIndexBuffer();
//   std::vector<DWORD> adjacency(3 * mesh->GetNumFaces());
//   mesh->GenerateAdjacency(0.0f, adjacency.data());
//   mesh->OptimizeInplace(D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_COMPACT, adjacency.data(),
//                         nullptr, nullptr, nullptr);
//   mesh->DrawSubset(0);
//   mesh->Release();
//
// Optimising sorts the faces by attribute (stable, so faces of one
// attribute keep their order) and fills the attribute table; COMPACT also
// renumbers the vertices in the order the faces first use them and drops
// vertices no face uses. DrawSubset draws a subset's range from the table,
// or, while the table is empty, every run of faces carrying the attribute,
// through DrawIndexedPrimitiveUP with the mesh's format set on the device.
// While any buffer is locked, drawing, optimising and adjacency fail.

#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXBuffer.h>
#include <platform/d3dx9/D3DXVector.h>

constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;

constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;
constexpr DWORD D3DXMESHOPT_DONOTSPLIT = 0x20000000;
constexpr DWORD D3DXMESHOPT_DEVICEINDEPENDENT = 0x00400000;

// No neighbour across an edge, in adjacency arrays.
constexpr DWORD D3DX_NO_NEIGHBOUR = 0xFFFFFFFF;

struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};

struct D3DXINTERSECTINFO {
  DWORD FaceIndex;
  FLOAT U;
  FLOAT V;
  FLOAT Dist;
};

class ID3DXMesh : public IUnknown {
 public:
  static constexpr IID kIid = {
      0x5A4C0D3E, 0x0011, 0x0009, {'z', 'e', 'l', 'v', 'o', 'm', 's', 'h'}};

  virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  virtual DWORD GetNumBytesPerVertex() = 0;
  virtual DWORD GetOptions() = 0;

  virtual HRESULT LockVertexBuffer(DWORD Flags, LPVOID* ppData) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  // WORDs, or DWORDs for a mesh made with D3DXMESH_32BIT; three per face.
  virtual HRESULT LockIndexBuffer(DWORD Flags, LPVOID* ppData) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  virtual HRESULT LockAttributeBuffer(DWORD Flags, DWORD** ppData) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;

  // pAttribTable null: only the count. The count may be null otherwise.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) = 0;
  // Ranges must lie inside the faces and vertices.
  virtual HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable,
                                    DWORD cAttribTableSize) = 0;

  // Three entries per face: the face across the edges (v0 v1), (v1 v2) and
  // (v2 v0), or D3DX_NO_NEIGHBOUR. Vertices whose positions differ by at
  // most Epsilon in each coordinate count as one.
  virtual HRESULT GenerateAdjacency(FLOAT Epsilon, DWORD* pAdjacency) = 0;
  // pAdjacencyIn may be null. pAdjacencyOut (three per face), pFaceRemap
  // (old face per new face) and ppVertexRemap (old vertex per new vertex)
  // are filled when given.
  virtual HRESULT OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                  DWORD* pFaceRemap, LPD3DXBUFFER* ppVertexRemap) = 0;
  virtual HRESULT DrawSubset(DWORD AttribId) = 0;
};
using LPD3DXMESH = ID3DXMesh*;

constexpr IID IID_ID3DXMesh = ID3DXMesh::kIid;

// Bytes of one vertex of a flexible vertex format; 0 for a format that is
// not one.
UINT D3DXGetFVFVertexSize(DWORD FVF);

// A mesh with zeroed vertices, indices and attributes. D3DERR_INVALIDCALL
// (and a log line) for no faces or vertices, a format without a position,
// more vertices than 16-bit indices reach, or null pointers.
HRESULT D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                          IDirect3DDevice9* pD3DDevice, LPD3DXMESH* ppMesh);

// The nearest face the ray pRayPos + t * pRayDir (t >= 0) hits, both sides
// counting; *pDist is t, in units of the direction as given. ppAllHits gets
// a buffer of D3DXINTERSECTINFO, one per face hit, in face order (null
// when none is hit). Out pointers other than pHit may be null.
// D3DERR_INVALIDCALL for a null mesh, ray or pHit, or indices past the
// vertices.
HRESULT D3DXIntersect(LPD3DXMESH pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir,
                      BOOL* pHit, DWORD* pFaceIndex, FLOAT* pU, FLOAT* pV, FLOAT* pDist,
                      LPD3DXBUFFER* ppAllHits, DWORD* pCountOfHits);
