#include "scene/objects/MeshObjekt.h"

#include <core/EngineParams.h>
#include <platform/d3dx9/D3DXGeometry.h>
#include <platform/d3dx9/D3DXMesh.h>
#include <scene/objects/MeshWorldBounds.h>

namespace Zelvo {

MeshObjekt::MeshObjekt(const MeshObjekt& other)
    : SceneObjekt(other),
      m_mesh(other.m_mesh),
      m_bumpAmount(other.m_bumpAmount),
      m_parallaxAmount{other.m_parallaxAmount[0], other.m_parallaxAmount[1]},
      m_parallaxSamples{other.m_parallaxSamples[0], other.m_parallaxSamples[1]},
      m_parallaxLOD(other.m_parallaxLOD),
      m_bumpTexture(other.m_bumpTexture),
      m_reflectionAmount(other.m_reflectionAmount),
      m_reflectionTexture(other.m_reflectionTexture),
      m_specularAmount(other.m_specularAmount),
      m_specularPower(other.m_specularPower),
      m_emissive(other.m_emissive),
      m_emissiveAmount(other.m_emissiveAmount),
      m_shadow(other.m_shadow),
      m_diffuseTexture(other.m_diffuseTexture),
      m_overrideDiffuse(other.m_overrideDiffuse),
      m_ownBumpTexture(other.m_ownBumpTexture),
      m_ownReflectionTexture(other.m_ownReflectionTexture),
      m_takeEmissiveParams(other.m_takeEmissiveParams),
      m_takeSpecularParams(other.m_takeSpecularParams),
      m_switchEmissiveOff(other.m_switchEmissiveOff),
      m_impulseThreshold(other.m_impulseThreshold),
      m_penetrationDepth(other.m_penetrationDepth),
      m_maxDeformDist(other.m_maxDeformDist) {}

MeshObjekt::~MeshObjekt() = default;

bool MeshObjekt::isInstancing() const {
  return instancing;
}

void MeshObjekt::switchLightsOn() {
  SceneObjekt::switchLightsOn();
  onLightSwitched(true);
}

void MeshObjekt::switchLightsOff() {
  SceneObjekt::switchLightsOff();
  onLightSwitched(false);
}

void MeshObjekt::onLightSwitched(bool on) {
  if (m_switchEmissiveOff) {
    m_emissive = on ? m_emissiveAmount : 0.0f;
  }
}

bool MeshObjekt::getIntersectionDist(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction,
                                     float /*nearest*/, float* distance) {
  if (!m_mesh || !m_mesh->m_pickMesh || !origin || !direction || !distance) {
    return false;
  }
  // A singular world matrix (a scale of 0) has no inverse: nothing can be
  // hit, and the inverse's output would be whatever it held before.
  D3DXMATRIX inverse;
  if (!D3DXMatrixInverse(&inverse, nullptr, &getWorldMatrix())) {
    return false;
  }
  D3DXVECTOR3 modelOrigin;
  D3DXVECTOR3 modelDirection;
  D3DXVec3TransformCoord(&modelOrigin, origin, &inverse);
  D3DXVec3TransformNormal(&modelDirection, direction, &inverse);
  BOOL hit = FALSE;
  float hitDistance = 0.0f;
  if (FAILED(D3DXIntersect(m_mesh->m_pickMesh.get(), &modelOrigin, &modelDirection, &hit, nullptr,
                           nullptr, nullptr, &hitDistance, nullptr, nullptr)) ||
      !hit) {
    return false;
  }
  *distance = hitDistance;
  return true;
}

void MeshObjekt::computeBoundingBox() {
  if (m_mesh) {
    setBoundingBox(meshWorldBox(m_mesh->m_bounds, getWorldMatrix()));
  }
}

void MeshObjekt::computeBoundingSphere() {
  if (m_mesh) {
    setBoundingSphere(meshWorldSphere(m_mesh->m_bounds, getScale(), getWorldPosition()));
  }
}

}  // namespace Zelvo
