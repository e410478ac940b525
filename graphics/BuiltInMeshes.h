#pragma once
// The meshes made in code (their names are MeshManager's k...Mesh): shapes
// turned about the y axis from a profile (the sphere, the arrows) and the
// plane.

#include <vector>

#include <graphics/MeshGeometry.h>

namespace Zelvo {

struct BuiltInMesh {
  const wchar_t* name;
  MeshGeometry (*make)();
};

const std::vector<BuiltInMesh>& builtInMeshes();

// One point of a profile: at distance `radius` from the y axis and height
// `y`, with the normal (normalRadius, normalY) in the profile's plane. A
// sharp edge is two points at one place with different normals.
struct ProfilePoint {
  float radius, y, normalRadius, normalY;
};

// The profile turned once about the y axis in `segments` steps, each pair
// of neighbouring points joined by a band of triangles facing along their
// normals; bands without area are left out.
MeshGeometry latheMesh(const std::vector<ProfilePoint>& profile, int segments,
                       const D3DMATERIAL9& material);

}  // namespace Zelvo
