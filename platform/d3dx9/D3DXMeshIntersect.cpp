// D3DXIntersect: a ray against every face of a mesh, through the mesh's
// public interface.

#include <cstring>
#include <vector>

#include <platform/d3dx9/D3DXGeometry.h>
#include <platform/d3dx9/D3DXMesh.h>

namespace platform::d3dx9 {
namespace {

// The mesh's corners as DWORDs, or nothing when one lies past the vertices.
bool readCorners(ID3DXMesh& mesh, std::vector<DWORD>& corners) {
  void* indices = nullptr;
  if (FAILED(mesh.LockIndexBuffer(D3DLOCK_READONLY, &indices))) {
    return false;
  }
  // The width must follow the mesh's option, as the locked memory carries no sign of it: entry i
  // lies at byte i * 4 or i * 2.
  const bool wide = (mesh.GetOptions() & D3DXMESH_32BIT) != 0;
  corners.resize(std::size_t{mesh.GetNumFaces()} * 3);
  bool inRange = true;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    if (wide) {
      std::memcpy(&corners[i], static_cast<const std::byte*>(indices) + i * 4, 4);
    } else {
      WORD index = 0;
      std::memcpy(&index, static_cast<const std::byte*>(indices) + i * 2, 2);
      corners[i] = index;
    }
    // One bad corner makes the whole mesh fail, even if the ray would never come near that face.
    // hits() relies on this and reads vertices without a check of its own.
    inRange = inRange && corners[i] < mesh.GetNumVertices();
  }
  // Reached for good and bad indices alike, so the lock is always given back.
  mesh.UnlockIndexBuffer();
  return inRange;
}

std::vector<D3DXINTERSECTINFO> hits(ID3DXMesh& mesh, const std::vector<DWORD>& corners,
                                    const D3DXVECTOR3& origin, const D3DXVECTOR3& direction) {
  std::vector<D3DXINTERSECTINFO> found;
  void* vertices = nullptr;
  if (FAILED(mesh.LockVertexBuffer(D3DLOCK_READONLY, &vertices))) {
    return found;
  }
  const DWORD stride = mesh.GetNumBytesPerVertex();
  // Copies the leading x, y and z of a vertex; the stride steps over whatever else the format
  // holds.
  auto position = [&](DWORD vertex) {
    D3DXVECTOR3 p;
    std::memcpy(&p, static_cast<const std::byte*>(vertices) + std::size_t{vertex} * stride,
                sizeof p);
    return p;
  };
  // Going through the faces in ascending order is what puts the hits in face order for the caller.
  for (DWORD face = 0; face < corners.size() / 3; ++face) {
    const D3DXVECTOR3 p0 = position(corners[face * 3]);
    const D3DXVECTOR3 p1 = position(corners[face * 3 + 1]);
    const D3DXVECTOR3 p2 = position(corners[face * 3 + 2]);
    D3DXINTERSECTINFO hit{face, 0.0f, 0.0f, 0.0f};
    if (D3DXIntersectTri(&p0, &p1, &p2, &origin, &direction, &hit.U, &hit.V, &hit.Dist)) {
      found.push_back(hit);
    }
  }
  mesh.UnlockVertexBuffer();
  return found;
}

}  // namespace
}  // namespace platform::d3dx9

// Collects every hit first and then picks the nearest, since the same list also fills ppAllHits
// and the count. On a miss the call still succeeds, with *pHit FALSE, no buffer and a count of 0,
// while face, U, V and distance keep their old values.
HRESULT D3DXIntersect(LPD3DXMESH pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir,
                      BOOL* pHit, DWORD* pFaceIndex, FLOAT* pU, FLOAT* pV, FLOAT* pDist,
                      LPD3DXBUFFER* ppAllHits, DWORD* pCountOfHits) {
  if (!pMesh || !pRayPos || !pRayDir || !pHit) {
    return D3DERR_INVALIDCALL;
  }
  *pHit = FALSE;
  // The results are cleared before the mesh is read, so a failure on bad indices does not leave
  // stale ones behind.
  if (ppAllHits) {
    *ppAllHits = nullptr;
  }
  if (pCountOfHits) {
    *pCountOfHits = 0;
  }
  std::vector<DWORD> corners;
  if (!platform::d3dx9::readCorners(*pMesh, corners)) {
    return D3DERR_INVALIDCALL;
  }
  const std::vector<D3DXINTERSECTINFO> found =
      platform::d3dx9::hits(*pMesh, corners, *pRayPos, *pRayDir);
  if (found.empty()) {
    return D3D_OK;
  }
  const D3DXINTERSECTINFO* nearest = &found.front();
  for (const D3DXINTERSECTINFO& hit : found) {
    // The strict comparison keeps the earlier face on a tie: distances 5, 2, 2 for faces 0, 3, 7
    // give face 3.
    nearest = hit.Dist < nearest->Dist ? &hit : nearest;
  }
  *pHit = TRUE;
  if (pFaceIndex) {
    *pFaceIndex = nearest->FaceIndex;
  }
  if (pU) {
    *pU = nearest->U;
  }
  if (pV) {
    *pV = nearest->V;
  }
  if (pDist) {
    *pDist = nearest->Dist;
  }
  if (ppAllHits) {
    *ppAllHits =
        platform::d3dx9::makeBuffer(found.data(), found.size() * sizeof(D3DXINTERSECTINFO));
  }
  if (pCountOfHits) {
    *pCountOfHits = static_cast<DWORD>(found.size());
  }
  return D3D_OK;
}
