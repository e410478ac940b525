#pragma once
// The mesh's index-only work: which faces share an edge, the order of faces
// by attribute, the order of vertices by first use, and the attribute table
// of sorted faces. Corners are three vertex numbers per face.

#include <vector>

#include <platform/d3dx9/D3DXMesh.h>

namespace platform::d3dx9 {

// Three entries per face: the face across (v0 v1), (v1 v2) and (v2 v0), or
// D3DX_NO_NEIGHBOUR. Vertices within `epsilon` of each other in every
// coordinate count as one. An edge met by more than two faces pairs them in
// face order.
std::vector<DWORD> faceAdjacency(const std::vector<DWORD>& corners,
                                 const std::vector<D3DXVECTOR3>& positions, float epsilon);

// Old face number per new face: faces sorted by attribute, keeping the order
// of faces with the same attribute.
std::vector<DWORD> facesByAttribute(const std::vector<DWORD>& attributes);

// Old vertex number per new vertex: the vertices in the order the corners
// first use them; vertices no corner uses are left out.
std::vector<DWORD> verticesByFirstUse(const std::vector<DWORD>& corners);

// One range per run of equal attributes, with the span of vertices the
// run's faces use.
std::vector<D3DXATTRIBUTERANGE> attributeRanges(const std::vector<DWORD>& corners,
                                                const std::vector<DWORD>& attributes);

// The adjacency of the faces after a reordering: `faceRemap` gives the old
// face per new face.
std::vector<DWORD> remapAdjacency(const std::vector<DWORD>& adjacency,
                                  const std::vector<DWORD>& faceRemap);

}  // namespace platform::d3dx9
