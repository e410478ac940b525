// Level 1 of a street's build: the vertices set onto the terrain, their
// normals (smooth across profile points that ask for it, else the flat
// normal of their strip) and tangent frames, and the device buffers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <terrain/heightmap/HeightMap.h>
#include <terrain/streets/StreetObjekt.h>

namespace Zelvo {

namespace street_buffers {
namespace {

// Unit length; a zero vector stays zero.
D3DXVECTOR3 norm(const D3DXVECTOR3& v) {
  // The zero case matters at the first and last row, where a neighbour is the vertex itself and
  // its edge has to drop out of the sums.
  const float length = D3DXVec3Length(&v);
  return length > 0.0f ? v / length : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  D3DXVECTOR3 out;
  D3DXVec3Cross(&out, &a, &b);
  return out;
}

// The normal of a vertex from the unit edges to its four neighbours, in
// turn around it.
D3DXVECTOR3 aroundNormal(const D3DXVECTOR3& centre, const D3DXVECTOR3 (&neighbours)[4]) {
  D3DXVECTOR3 e[4];
  for (int i = 0; i < 4; ++i) {
    e[i] = norm(neighbours[i] - centre);
  }
  // The neighbours must come in the order right, next row, left, previous row. With unit edges
  // along +x, +z, -x and -z each cross product is (0, -1, 0), so the negated sum points up; the
  // reverse order would turn the normal down.
  return norm(-(cross(e[0], e[1]) + cross(e[1], e[2]) + cross(e[2], e[3]) + cross(e[3], e[0])));
}

void logFailure(const std::wstring& name, const wchar_t* what) {
  logLine(globalLog(), LogLevel::Essential, LogType::Error,
          {L"StreetObjekt ", name, L": ", what, L"; the street is not drawn"});
}

// Creates a write-only buffer and fills it; false (buffer released) on
// any failure.
template <class Buffer, class Create>
bool fillBuffer(Retained<Buffer>& buffer, const void* data, UINT bytes, Create create) {
  if (FAILED(create(buffer.out()))) {
    buffer.reset();
    return false;
  }
  void* target = nullptr;
  // Offset and size 0 lock the whole buffer, so `bytes` must not exceed the size that `create`
  // asked for.
  if (FAILED(buffer->Lock(0, 0, &target, 0)) || !target) {
    buffer.reset();
    return false;
  }
  std::memcpy(target, data, bytes);
  buffer->Unlock();
  return true;
}

}  // namespace
}  // namespace street_buffers

// The order matters: placing changes heights, so the boxes are taken again and the normals and
// tangents are computed only afterwards, from the final positions. Without a terrain the heights
// and boxes from createGeometry stand. The old buffers go before any new one is made, so a failure
// further down leaves hasBuffers false and not a stale mesh on the device.
void StreetObjekt::createBuffer() {
  if (m_anzVertices == 0) {
    return;
  }
  HeightMap* terrain = findTerrain(m_spline.terrainName);
  if (terrain) {
    placeOnTerrain(*terrain);
    boundParts();
  }
  computeNormals();
  computeTangents();
  if (terrain) {
    terrain->endModification();
  }
  releaseBuffers();
  IDirect3DDevice9* dev = device();
  if (!dev) {
    return;
  }
  if (!uploadBuffers()) {
    return;
  }
  if (FAILED(dev->CreateVertexDeclaration(kStreetVertexElements, m_declaration.out()))) {
    m_declaration.reset();
    street_buffers::logFailure(getName(), L"the vertex declaration could not be made");
  }
}

void StreetObjekt::placeOnTerrain(HeightMap& terrain) {
  for (std::size_t r = 0; r < R(); ++r) {
    const StreetPoint& point = m_spline.points[r];
    // Rows without the placing flag keep the height their path gave them.
    if (!point.controlPoint ||
        (point.controlPoint->flags & StreetControlPoint::kTerrainPlacing) == 0) {
      continue;
    }
    for (std::size_t k = 0; k < S(); ++k) {
      StreetVertex& l = left(r, k);
      StreetVertex& rt = right(r, k);
      // The old height is replaced, not added to, so placing a row again does not pile up offsets.
      // Over terrain at height 12, a profile point with y 0.15 at scale 2 ends at 12.3. The right
      // vertex uses the next profile point, wrapping to the first on the closing strip, just as
      // buildRow does.
      l.position.y = terrain.getHeightAtWorld(l.position) + point.scale * m_segmente[k].y;
      rt.position.y =
          terrain.getHeightAtWorld(rt.position) + point.scale * m_segmente[(k + 1) % S()].y;
    }
  }
}

void StreetObjekt::computeNormals() {
  using street_buffers::aroundNormal;
  using street_buffers::cross;
  using street_buffers::norm;
  for (std::size_t r = 0; r < R(); ++r) {
    // At the ends of the path the missing row is replaced by the row itself. That edge becomes
    // zero, and the normal there rests on the one side that exists.
    const std::size_t n = std::min(r + 1, R() - 1);
    const std::size_t p = r > 0 ? r - 1 : 0;
    for (std::size_t k = 0; k < S(); ++k) {
      const D3DXVECTOR3 l = left(r, k).position;
      const D3DXVECTOR3 rt = right(r, k).position;
      const D3DXVECTOR3 q = k + 1 == S() ? left(r, 0).position : right(r, k + 1).position;
      const D3DXVECTOR3 smoothLeft = aroundNormal(
          l, {rt, left(n, k).position, left(r, (k + S() - 1) % S()).position, left(p, k).position});
      const D3DXVECTOR3 smoothRight =
          aroundNormal(rt, {q, right(n, k).position, l, right(p, k).position});
      const D3DXVECTOR3 across = norm(rt - l);
      // Adds up the strip's slope towards the next row and from the previous one, so the flat
      // normal still follows bends along the path while ignoring the neighbouring strips.
      const D3DXVECTOR3 flat = norm(-(cross(across, norm(left(n, k).position - l)) +
                                      cross(across, norm(l - left(p, k).position))));
      // Strips do not share vertices: the right vertex of strip k and the left vertex of strip k +
      // 1 lie on the same profile point. Both therefore ask that point's smooth flag; when it is
      // off, each keeps its own strip's normal and a hard edge shows.
      left(r, k).normal = m_segmente[k].smooth ? smoothLeft : flat;
      right(r, k).normal = m_segmente[(k + 1) % S()].smooth ? smoothRight : flat;
    }
  }
}

// The tangent frame of each quad's first triangle, added to its three
// vertices. A triangle without area in texture space (the last row's,
// whose next row is itself) adds nothing.
void StreetObjekt::computeTangents() {
  // The loop below only adds, and createBuffer can run again over the same vertices, so the sums
  // have to start from zero.
  for (StreetVertex& vertex : m_vertices) {
    vertex.tangent = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    vertex.binormal = vertex.tangent;
  }
  for (std::size_t r = 0; r < R(); ++r) {
    const std::size_t n = std::min(r + 1, R() - 1);
    for (std::size_t k = 0; k < S(); ++k) {
      StreetVertex& l = left(r, k);
      StreetVertex& rt = right(r, k);
      StreetVertex& n2 = left(n, k);
      const D3DXVECTOR3 e1 = rt.position - l.position;
      const D3DXVECTOR3 e2 = n2.position - l.position;
      const float du1 = rt.u - l.u;
      const float dv1 = rt.v - l.v;
      const float du2 = n2.u - l.u;
      const float dv2 = n2.v - l.v;
      // Solves the triangle's two edges for the directions in which u and v grow. For a strip 6
      // wide with du1 = 2, and rows 3 apart with dv2 = 0.5 and dv1 = du2 = 0, f is 1, t has length
      // 3 (per unit of u) and b has length 6 (per unit of v).
      const float f = 1.0f / (dv2 * du1 - dv1 * du2);
      // A zero determinant makes f infinite, and multiplying that by zero would put NaN into the
      // sums of vertices shared with the next row's triangle.
      if (!std::isfinite(f)) {
        continue;
      }
      const D3DXVECTOR3 t = (e1 * dv2 - e2 * dv1) * f;
      const D3DXVECTOR3 b = (e2 * du1 - e1 * du2) * f;
      for (StreetVertex* vertex : {&l, &rt, &n2}) {
        vertex->tangent += t;
        vertex->binormal += b;
      }
    }
  }
  for (StreetVertex& vertex : m_vertices) {
    vertex.tangent = street_buffers::norm(vertex.tangent);
    vertex.binormal = street_buffers::norm(vertex.binormal);
  }
}

bool StreetObjekt::uploadBuffers() {
  IDirect3DDevice9* dev = device();
  if (!dev) {
    return false;
  }
  // createGeometry caps the vertex count so that this product fits 32 bits; the index count is
  // equal and its elements are smaller, so it fits too.
  const auto vertexBytes = static_cast<UINT>(m_anzVertices * sizeof(StreetVertex));
  const auto indexBytes = static_cast<UINT>(m_anzIndices * sizeof(std::uint32_t));
  const bool vertices = street_buffers::fillBuffer(
      m_vertexbuffer, m_vertices.data(), vertexBytes, [&](IDirect3DVertexBuffer9** out) {
        return dev->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, out,
                                       nullptr);
      });
  if (!vertices) {
    street_buffers::logFailure(getName(), L"the vertex buffer could not be made or filled");
    return false;
  }
  const bool indices = street_buffers::fillBuffer(
      m_indexbuffer, m_indices.data(), indexBytes, [&](IDirect3DIndexBuffer9** out) {
        return dev->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32,
                                      D3DPOOL_DEFAULT, out, nullptr);
      });
  if (!indices) {
    // Drops the vertex buffer as well, so that a failure here does not leave half a pair behind.
    m_vertexbuffer.reset();
    street_buffers::logFailure(getName(), L"the index buffer could not be made or filled");
    return false;
  }
  return true;
}

}  // namespace Zelvo
