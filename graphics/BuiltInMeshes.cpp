/*
 * Builds the geometry of a few ready-made shapes when their functions are called. builtInMeshes()
 * supplies the table of names and functions. The sphere and the arrows pass a profile to
 * latheMesh(), while the plane sets its four corners itself. Both ways end in addFacingTriangle(),
 * which picks the winding from the vertex normals, so vertices must be added with correct normals
 * before their triangles. The arrows are made upright and then copied through a rotation.
 */
#include "graphics/BuiltInMeshes.h"

#include <cmath>
#include <numbers>

#include <core/Angles.h>
#include <graphics/MeshManager.h>

namespace Zelvo {
namespace built_in_meshes {
namespace {

constexpr int kSphereRings = 16;
constexpr int kRoundSegments = 24;

// Adds the triangle so that its front (clockwise corners, seen from the
// front) faces the way its vertices' normals point; nothing without area.
void addFacingTriangle(MeshGeometry& geometry, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                       DWORD material) {
  const MeshVertex& va = geometry.vertices()[a];
  const MeshVertex& vb = geometry.vertices()[b];
  const MeshVertex& vc = geometry.vertices()[c];
  D3DXVECTOR3 facing, ab = vb.position - va.position, ac = vc.position - va.position;
  D3DXVec3Cross(&facing, &ab, &ac);
  // The cross product's length is twice the area, so this drops triangles with an area below about
  // 5e-7, such as those that collapse at a sphere's pole.
  if (D3DXVec3LengthSq(&facing) < 1e-12f) {
    return;
  }
  // Only the sign of the dot product matters, so the sum needs no normalizing. Swapping b and c
  // reverses the facing.
  const D3DXVECTOR3 normal = va.normal + vb.normal + vc.normal;
  if (D3DXVec3Dot(&facing, &normal) >= 0.0f) {
    geometry.addTriangle(a, b, c, material);
  } else {
    geometry.addTriangle(a, c, b, material);
  }
}

MeshGeometry sphere() {
  std::vector<ProfilePoint> profile;
  for (int ring = 0; ring <= kSphereRings; ++ring) {
    const float angle = kPi * ring / kSphereRings;
    // Ring 0 is the pole at y = -1, ring 8 the equator and ring 16 the pole at y = 1. With radius
    // 1 a point's position is also its normal.
    const float radius = std::sin(angle), y = -std::cos(angle);
    profile.push_back({radius, y, radius, y});
  }
  return latheMesh(profile, kRoundSegments, makeMeshMaterial(1.0f, 1.0f, 1.0f));
}

MeshGeometry plane() {
  MeshGeometry geometry;
  const DWORD material = geometry.addMaterial(makeMeshMaterial(1.0f, 1.0f, 1.0f));
  const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
  std::uint32_t corners[4];
  for (int i = 0; i < 4; ++i) {
    // Corners 0 to 3 are (-1, 1), (1, 1), (-1, -1) and (1, -1) in x and z. Corner 0 gets texture
    // coordinates (0, 0) and corner 3 gets (1, 1).
    const float x = (i & 1) ? 1.0f : -1.0f, z = (i & 2) ? -1.0f : 1.0f;
    corners[i] = geometry.addVertex({{x, 0.0f, z}, up, (x + 1.0f) / 2, (1.0f - z) / 2});
  }
  addFacingTriangle(geometry, corners[0], corners[1], corners[2], material);
  addFacingTriangle(geometry, corners[1], corners[3], corners[2], material);
  return geometry;
}

// An arrow of length 1 up the y axis: a thin shaft and a cone, turned by
// `turn` onto its axis.
MeshGeometry arrow(const D3DXMATRIX& turn, const D3DMATERIAL9& material) {
  constexpr float kShaft = 0.03f, kHead = 0.08f, kHeadStart = 0.8f;
  // The cone's edge runs by (-0.08, 0.2) in radius and height; (0.2, 0.08) is perpendicular to it
  // and points outwards.
  D3DXVECTOR2 coneNormal(1.0f - kHeadStart, kHead);
  D3DXVec2Normalize(&coneNormal, &coneNormal);
  MeshGeometry turned;
  // The points go in pairs: bottom cap, shaft, underside of the head, cone. The band between two
  // pairs has no area and is dropped.
  const MeshGeometry upright = latheMesh({{0.0f, 0.0f, 0.0f, -1.0f},
                                          {kShaft, 0.0f, 0.0f, -1.0f},
                                          {kShaft, 0.0f, 1.0f, 0.0f},
                                          {kShaft, kHeadStart, 1.0f, 0.0f},
                                          {kShaft, kHeadStart, 0.0f, -1.0f},
                                          {kHead, kHeadStart, 0.0f, -1.0f},
                                          {kHead, kHeadStart, coneNormal.x, coneNormal.y},
                                          {0.0f, 1.0f, coneNormal.x, coneNormal.y}},
                                         kRoundSegments, material);
  turned.addMaterial(material);
  // Vertices keep their order, so the upright mesh's indices fit the turned one. A rotation also
  // keeps the winding, so the triangles are copied without another facing test.
  for (MeshVertex vertex : upright.vertices()) {
    D3DXVec3TransformCoord(&vertex.position, &vertex.position, &turn);
    D3DXVec3TransformNormal(&vertex.normal, &vertex.normal, &turn);
    turned.addVertex(vertex);
  }
  const std::vector<std::uint32_t>& corners = upright.indices();
  for (std::size_t i = 0; i < corners.size(); i += 3) {
    turned.addTriangle(corners[i], corners[i + 1], corners[i + 2], 0);
  }
  return turned;
}

MeshGeometry arrowX() {
  D3DXMATRIX turn;
  // Turning by -90 degrees about z takes +y to +x; arrowZ's +90 degrees about x takes +y to +z.
  return arrow(*D3DXMatrixRotationZ(&turn, -kPi / 2), makeMeshMaterial(0.84f, 0.25f, 0.23f));
}

MeshGeometry arrowY() {
  D3DXMATRIX turn;
  return arrow(*D3DXMatrixIdentity(&turn), makeMeshMaterial(0.37f, 0.61f, 0.29f));
}

MeshGeometry arrowZ() {
  D3DXMATRIX turn;
  return arrow(*D3DXMatrixRotationX(&turn, kPi / 2), makeMeshMaterial(0.24f, 0.36f, 0.46f));
}

}  // namespace
}  // namespace built_in_meshes

const std::vector<BuiltInMesh>& builtInMeshes() {
  using namespace built_in_meshes;
  static const std::vector<BuiltInMesh> shapes = {{MeshManager::kSphereMesh, sphere},
                                                  {MeshManager::kPlaneMesh, plane},
                                                  {MeshManager::kArrowMeshX, arrowX},
                                                  {MeshManager::kArrowMeshY, arrowY},
                                                  {MeshManager::kArrowMeshZ, arrowZ}};
  return shapes;
}

MeshGeometry latheMesh(const std::vector<ProfilePoint>& profile, int segments,
                       const D3DMATERIAL9& material) {
  MeshGeometry geometry;
  const DWORD slot = geometry.addMaterial(material);
  // The last column repeats the first one's place with u = 1 instead of 0, so the texture does not
  // run backwards across the seam. 24 segments give 25 columns.
  const auto columns = static_cast<std::uint32_t>(segments + 1);
  for (std::size_t p = 0; p < profile.size(); ++p) {
    const ProfilePoint& point = profile[p];
    for (std::uint32_t s = 0; s < columns; ++s) {
      const float angle = 2.0f * kPi * s / segments;
      const float c = std::cos(angle), sn = std::sin(angle);
      // Needs at least one segment and two profile points, or the divisions below have a zero
      // divisor. The second texture coordinate follows the point's index, not the distance along
      // the profile: point 3 of 8 gets 3/7.
      geometry.addVertex({{point.radius * c, point.y, point.radius * sn},
                          {point.normalRadius * c, point.normalY, point.normalRadius * sn},
                          float(s) / segments,
                          float(p) / float(profile.size() - 1)});
    }
  }
  for (std::uint32_t p = 0; p + 1 < profile.size(); ++p) {
    for (std::uint32_t s = 0; s < columns - 1; ++s) {
      // With 25 columns, p = 1 and s = 3 give a = 28, b = 29, c = 53 and d = 54.
      const std::uint32_t a = p * columns + s, b = a + 1, c = a + columns, d = c + 1;
      built_in_meshes::addFacingTriangle(geometry, a, b, c, slot);
      built_in_meshes::addFacingTriangle(geometry, b, d, c, slot);
    }
  }
  return geometry;
}

}  // namespace Zelvo
