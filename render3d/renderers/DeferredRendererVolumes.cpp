// Point and spot lights drawn over their volume: the sphere mesh scaled to
// enclose the light's reach, so that it covers every pixel the light can
// reach, and no more than a few beyond. Inside the volume (or so near that
// it would cross the camera's near plane) the light is drawn over the
// whole screen instead.

#include <algorithm>
#include <cmath>
#include <cstring>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <graphics/Effect.h>
#include <graphics/Mesh.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/view/Camera.h>

namespace Zelvo {

namespace deferred_volumes {
namespace {

// A mesh whose faces come nearer its centre than this (of its unit
// radius) does not enclose a sphere well enough to serve.
constexpr float kThinnestVolume = 0.5f;

D3DXVECTOR3 vertexAt(const std::uint8_t* vertices, DWORD stride, DWORD index) {
  D3DXVECTOR3 p;
  std::memcpy(&p, vertices + static_cast<std::size_t>(index) * stride, sizeof(p));
  return p;
}

// How near its centre the faces of `mesh` come: the least distance of a
// face's plane from the origin; 0 when it cannot be read.
float nearestFace(ID3DXMesh& mesh) {
  void* vertexData = nullptr;
  void* indexData = nullptr;
  if (FAILED(mesh.LockVertexBuffer(0, &vertexData))) {
    return 0.0f;
  }
  if (FAILED(mesh.LockIndexBuffer(0, &indexData))) {
    mesh.UnlockVertexBuffer();
    return 0.0f;
  }
  const auto* vertices = static_cast<const std::uint8_t*>(vertexData);
  const DWORD stride = mesh.GetNumBytesPerVertex();
  const DWORD count = mesh.GetNumVertices();
  const bool wide = (mesh.GetOptions() & D3DXMESH_32BIT) != 0;
  float nearest = mesh.GetNumFaces() > 0 ? std::numeric_limits<float>::max() : 0.0f;
  for (DWORD face = 0; face < mesh.GetNumFaces() && nearest > 0.0f; ++face) {
    DWORD corner[3];
    for (DWORD k = 0; k < 3; ++k) {
      corner[k] = wide ? static_cast<const DWORD*>(indexData)[3 * face + k]
                       : static_cast<const WORD*>(indexData)[3 * face + k];
    }
    if (corner[0] >= count || corner[1] >= count || corner[2] >= count) {
      nearest = 0.0f;
      break;
    }
    const D3DXVECTOR3 a = vertexAt(vertices, stride, corner[0]);
    D3DXVECTOR3 ab = vertexAt(vertices, stride, corner[1]) - a;
    D3DXVECTOR3 ac = vertexAt(vertices, stride, corner[2]) - a;
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &ab, &ac);
    const float length = D3DXVec3Length(&normal);
    if (length > 0.0f) {
      nearest = std::min(nearest, std::fabs(D3DXVec3Dot(&normal, &a)) / length);
    }
  }
  mesh.UnlockIndexBuffer();
  mesh.UnlockVertexBuffer();
  return nearest;
}

}  // namespace
}  // namespace deferred_volumes

float DeferredRenderer::enclosingScale(Mesh& mesh) {
  const float nearest = mesh.m_pickMesh ? deferred_volumes::nearestFace(*mesh.m_pickMesh) : 0.0f;
  if (!(nearest >= deferred_volumes::kThinnestVolume)) {
    logLine(globalLog(), LogLevel::Important, LogType::Warning,
            {L"DEFERRED_RENDERING KUGEL_MESH: \"", mesh.getName(),
             L"\" does not enclose a sphere around its origin; lights are drawn over the whole "
             L"screen"});
    return 0.0f;
  }
  return 1.0f / nearest;
}

bool DeferredRenderer::volumeTransform(const DeferredLight& light, const Camera& camera,
                                       Effect* effect, D3DXMATRIX& out) const {
  if (!sphereMesh || !(sphereScale > 0.0f) || !effect->getTechniqueHandle(1)) {
    return false;
  }
  const float reach = light.radius * sphereScale;
  if (!std::isfinite(reach) || !(reach > 0.0f)) {
    return false;
  }
  // The near plane's corners lie this far from the eye at most.
  double zNear = 0.0;
  double zFar = 0.0;
  camera.getZNearFar(zNear, zFar);
  const D3DXMATRIX& projection = camera.getProjectionMatrix();
  const float spreadX = 1.0f / projection._11;
  const float spreadY = 1.0f / projection._22;
  const float corner =
      static_cast<float>(zNear) * std::sqrt(1.0f + spreadX * spreadX + spreadY * spreadY);
  D3DXVECTOR3 eye;
  camera.getEyePosition(eye);
  const D3DXVECTOR3 away = eye - light.position;
  if (!(D3DXVec3Length(&away) > reach + corner)) {
    return false;
  }
  D3DXMATRIX scale;
  D3DXMATRIX move;
  D3DXMatrixScaling(&scale, reach, reach, reach);
  D3DXMatrixTranslation(&move, light.position.x, light.position.y, light.position.z);
  D3DXMatrixMultiply(&out, &scale, &move);
  D3DXMatrixMultiply(&out, &out, &camera.getViewMatrix());
  D3DXMatrixMultiply(&out, &out, &projection);
  return true;
}

}  // namespace Zelvo
