#pragma once
// A registry mesh's model-space bounds placed in the world, as the mesh
// kinds compute their box and sphere: the box around the eight corners
// taken through the world matrix; the sphere's centre scaled and moved to
// the object's world position, its radius kept.

#include <core/AABB.h>
#include <core/BoundingSphere.h>
#include <graphics/Mesh.h>

namespace Zelvo {

AABB meshWorldBox(const MeshBounds& bounds, const D3DXMATRIX& world);
BoundingSphere meshWorldSphere(const MeshBounds& bounds, const D3DXVECTOR3& scale,
                               const D3DXVECTOR3& worldPosition);

}  // namespace Zelvo
