// Level 0 of a street's build: the path's points, and at each the profile
// turned by the point's heading, scaled and placed, one row of vertices
// with texture coordinates; the rows grouped into parts with boxes; the
// terrain flattened under the profile.

#include <algorithm>
#include <limits>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/streets/StreetObjekt.h>

namespace Zelvo {

namespace street_geometry {
namespace {

// More vertices than this would not fit a buffer's byte count.
constexpr std::size_t kMaxVertices =
    std::numeric_limits<std::uint32_t>::max() / sizeof(StreetVertex);

// a / b, or 0 where b is 0 (a strip of no width, a street of no length).
float ratio(float a, float b) {
  return b != 0.0f ? a / b : 0.0f;
}

}  // namespace
}  // namespace street_geometry

std::wstring StreetObjekt::unbuildableReason() const {
  if (m_segmente.empty()) {
    return L"its profile has no SEGMENT";
  }
  if (m_anzSegmente < 1) {
    return L"ANZ_SEGMENTE is below 1";
  }
  if (m_spline.controlPoints.size() < 4) {
    return L"its path has fewer than two control points";
  }
  return L"";
}

void StreetObjekt::createGeometry() {
  releaseBuffers();
  freeMesh();
  std::wstring reason = unbuildableReason();
  HeightMap* terrain = findTerrain(m_spline.terrainName);
  if (reason.empty()) {
    m_spline.calcPoints(terrain);
    if (R() < 2) {
      reason = L"its path gives fewer than two rows";
    } else if (R() * S() * 2 > street_geometry::kMaxVertices) {
      reason = L"its mesh would be too large";
    }
  }
  if (!reason.empty()) {
    logLine(globalLog(), LogLevel::Essential, LogType::Warning,
            {L"StreetObjekt ", getName(), L" builds no mesh: ", reason});
    return;
  }
  m_anzVertices = static_cast<std::uint32_t>(R() * S() * 2);
  m_anzIndices = m_anzVertices;
  m_vertices.assign(m_anzVertices, StreetVertex{});
  m_indices.assign(m_anzIndices, 0u);
  const auto rowsPerPart = std::max<std::uint32_t>(
      static_cast<std::uint32_t>(R()) / static_cast<std::uint32_t>(m_anzSegmente), 1u);
  StreetPart part;
  for (std::size_t r = 0; r < R(); ++r) {
    buildRow(r, terrain);
    closePart(r, rowsPerPart, part);
  }
  boundParts();
}

void StreetObjekt::buildRow(std::size_t r, HeightMap* terrain) {
  const StreetPoint& point = m_spline.points[r];
  const float lastDistance = m_spline.points.back().distance;
  const bool flatten = terrain && point.controlPoint &&
                       (point.controlPoint->flags & StreetControlPoint::kChange) != 0;
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, point.yaw);
  float lastU = 0.0f;
  for (std::size_t k = 0; k < S(); ++k) {
    const StreetSegment& segment = m_segmente[k];
    const StreetSegment& next = m_segmente[(k + 1) % S()];
    const D3DXVECTOR3 a0(segment.x, segment.y, 0.0f);
    const D3DXVECTOR3 b0(next.x, next.y, 0.0f);
    D3DXVECTOR3 a;
    D3DXVECTOR3 b;
    D3DXVec3TransformCoord(&a, &a0, &turn);
    D3DXVec3TransformCoord(&b, &b0, &turn);
    StreetVertex& l = left(r, k);
    StreetVertex& rt = right(r, k);
    l.position = point.position + a * point.scale;
    rt.position = point.position + b * point.scale;
    l.normal = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    rt.normal = l.normal;
    l.u = segment.useLastTexU ? lastU : 0.0f;
    rt.u = l.u + segment.uTiling;
    lastU = rt.u;
    if (flatten) {
      terrain->flattenAround(D3DXVECTOR3(l.position.x, point.position.y, l.position.z),
                             m_spline.changeRadius, m_spline.changeFalloff);
    }
    const D3DXVECTOR3 width = a0 - b0;
    if (!segment.symmetric) {
      l.v = segment.vTiling * point.distance;
    } else if (segment.scaleTexULength) {
      l.v = street_geometry::ratio(point.distance, lastDistance) * segment.uTiling;
    } else {
      l.v = street_geometry::ratio(point.distance, D3DXVec3Length(&width)) * segment.uTiling;
    }
    rt.v = l.v;
    const std::size_t at = (k * R() + r) * 2;
    m_indices[at] = static_cast<std::uint32_t>(2 * (r * S() + k) + 1);
    m_indices[at + 1] = static_cast<std::uint32_t>(2 * (r * S() + k));
  }
}

// A part ends at the row that starts the next one; its quads reach that
// row. The last row starts no part.
void StreetObjekt::closePart(std::size_t r, std::uint32_t rowsPerPart, StreetPart& part) {
  const auto row = static_cast<std::int32_t>(r);
  if (r % rowsPerPart != 0 && r + 1 != R()) {
    part.last = row;
    return;
  }
  if (r > 0) {
    m_parts.push_back(part);
  }
  part = StreetPart{row, row, AABB()};
}

// The boxes of the object and of every part (its rows and the row after
// its last one), from the vertices as they lie now.
void StreetObjekt::boundParts() {
  setBoundingBox(rowsBox(0, R() - 1));
  for (StreetPart& part : m_parts) {
    part.box = rowsBox(static_cast<std::size_t>(part.first),
                       std::min(static_cast<std::size_t>(part.last) + 1, R() - 1));
  }
}

AABB StreetObjekt::rowsBox(std::size_t first, std::size_t last) const {
  const std::size_t begin = 2 * first * S();
  const std::size_t end = 2 * (last + 1) * S();
  AABB box(m_vertices[begin].position, m_vertices[begin].position);
  for (std::size_t i = begin + 1; i < end; ++i) {
    box.addPoint(m_vertices[i].position);
  }
  return box;
}

}  // namespace Zelvo
