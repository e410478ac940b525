/*
 * Derives connectivity and ordering tables for a triangle list, in which every three entries of
 * the corner array form a face. Neighbours are found by merging nearby vertices and then matching
 * the edges that join the same merged pair. The sorting functions return new-to-old tables, the
 * form in which the adjacency remapping expects its face order. Attribute ranges are gathered from
 * consecutive faces, so faces should be sorted by attribute first.
 */
#include "platform/d3dx9/MeshTopology.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

namespace platform::d3dx9 {
namespace {

// One representative vertex per group of vertices within `epsilon` of each
// other: a sweep over the vertices sorted by x.
std::vector<DWORD> weldedVertices(const std::vector<D3DXVECTOR3>& positions, float epsilon) {
  const auto count = static_cast<DWORD>(positions.size());
  std::vector<DWORD> byX(count);
  std::iota(byX.begin(), byX.end(), 0u);
  std::stable_sort(byX.begin(), byX.end(),
                   [&](DWORD a, DWORD b) { return positions[a].x < positions[b].x; });
  std::vector<DWORD> representative(count);
  std::iota(representative.begin(), representative.end(), 0u);
  for (DWORD i = 0; i < count; ++i) {
    const DWORD a = byX[i];
    // A vertex already merged attracts no others, so groups do not chain. With epsilon 1 and x at
    // 0, 0.8 and 1.6, the second joins the first while the third stays alone.
    if (representative[a] != a) {
      continue;
    }
    // The order by x lets the scan stop at the first vertex too far away instead of comparing
    // every pair.
    for (DWORD j = i + 1; j < count && positions[byX[j]].x - positions[a].x <= epsilon; ++j) {
      const DWORD b = byX[j];
      if (representative[b] == b && std::fabs(positions[b].y - positions[a].y) <= epsilon &&
          std::fabs(positions[b].z - positions[a].z) <= epsilon) {
        representative[b] = a;
      }
    }
  }
  return representative;
}

}  // namespace

std::vector<DWORD> faceAdjacency(const std::vector<DWORD>& corners,
                                 const std::vector<D3DXVECTOR3>& positions, float epsilon) {
  const std::vector<DWORD> welded = weldedVertices(positions, epsilon);
  // Per undirected edge, the (face * 3 + edge) slots that have it.
  std::map<std::pair<DWORD, DWORD>, std::vector<DWORD>> edges;
  for (std::size_t slot = 0; slot < corners.size(); ++slot) {
    const std::size_t face = slot / 3;
    const DWORD a = welded[corners[slot]];
    // Edge i runs from corner i to the next, wrapping within the face: slot 5 is edge 2 of face 1
    // and ends at corner 3.
    const DWORD b = welded[corners[face * 3 + (slot + 1) % 3]];
    // An edge whose ends were merged has no length and keeps no neighbour.
    if (a != b) {
      edges[{std::min(a, b), std::max(a, b)}].push_back(static_cast<DWORD>(slot));
    }
  }
  std::vector<DWORD> adjacency(corners.size(), D3DX_NO_NEIGHBOUR);
  for (const auto& [edge, slots] : edges) {
    // Slots are paired in face order. If three faces share an edge, the first two become
    // neighbours and the third gets none there.
    for (std::size_t i = 0; i + 1 < slots.size(); i += 2) {
      adjacency[slots[i]] = slots[i + 1] / 3;
      adjacency[slots[i + 1]] = slots[i] / 3;
    }
  }
  return adjacency;
}

// Entry i is the old face that moves to place i: attributes 1, 0, 1, 0 give 1, 3, 0, 2. The stable
// sort keeps faces of equal attribute in their former order.
std::vector<DWORD> facesByAttribute(const std::vector<DWORD>& attributes) {
  std::vector<DWORD> order(attributes.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](DWORD a, DWORD b) { return attributes[a] < attributes[b]; });
  return order;
}

// Lists old vertex numbers in the order the faces first mention them; vertices that no face uses
// are left out.
std::vector<DWORD> verticesByFirstUse(const std::vector<DWORD>& corners) {
  std::vector<DWORD> order;
  std::vector<bool> seen;
  for (const DWORD vertex : corners) {
    if (vertex >= seen.size()) {
      seen.resize(vertex + 1, false);
    }
    if (!seen[vertex]) {
      seen[vertex] = true;
      order.push_back(vertex);
    }
  }
  return order;
}

std::vector<D3DXATTRIBUTERANGE> attributeRanges(const std::vector<DWORD>& corners,
                                                const std::vector<DWORD>& attributes) {
  std::vector<D3DXATTRIBUTERANGE> ranges;
  for (DWORD face = 0; face < attributes.size(); ++face) {
    // A new range starts whenever the attribute changes, so an attribute that returns later gets a
    // second range.
    if (ranges.empty() || ranges.back().AttribId != attributes[face]) {
      ranges.push_back({attributes[face], face, 0, corners[face * 3], 0});
    }
    D3DXATTRIBUTERANGE& range = ranges.back();
    ++range.FaceCount;
    // The end is taken before VertexStart can move down. A first face with corners 5, 2, 7 starts
    // at 5 with count 0, then ends with start 2, end 8 and count 6.
    DWORD last = range.VertexStart + range.VertexCount;
    for (int corner = 0; corner < 3; ++corner) {
      const DWORD vertex = corners[face * 3 + corner];
      range.VertexStart = std::min(range.VertexStart, vertex);
      last = std::max(last, vertex + 1);
    }
    range.VertexCount = last - range.VertexStart;
  }
  return ranges;
}

std::vector<DWORD> remapAdjacency(const std::vector<DWORD>& adjacency,
                                  const std::vector<DWORD>& faceRemap) {
  // Inverts the table, which must name each old face exactly once: faceRemap 2, 0, 1 gives newFace
  // 1, 2, 0.
  std::vector<DWORD> newFace(faceRemap.size());
  for (DWORD face = 0; face < faceRemap.size(); ++face) {
    newFace[faceRemap[face]] = face;
  }
  std::vector<DWORD> out(adjacency.size());
  for (DWORD face = 0; face < faceRemap.size(); ++face) {
    for (int edge = 0; edge < 3; ++edge) {
      const DWORD neighbour = adjacency[faceRemap[face] * 3 + edge];
      // Rows move to their new place and the face numbers in them are translated too.
      // D3DX_NO_NEIGHBOUR fails the range test and so stays as it is.
      out[face * 3 + edge] = neighbour < newFace.size() ? newFace[neighbour] : D3DX_NO_NEIGHBOUR;
    }
  }
  return out;
}

}  // namespace platform::d3dx9
