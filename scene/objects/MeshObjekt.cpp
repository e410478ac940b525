/*
 * Holds the mesh object's copying, light-driven glow, ray picking and bounds. Picking and bounds
 * both rest on m_mesh and the current world transform, and do nothing without a mesh. The glow has
 * two values: emissiveAmount_ is the full strength, emissive_ the one in force.
 */
#include "scene/objects/MeshObjekt.h"

#include <core/EngineParams.h>
#include <platform/d3dx9/D3DXGeometry.h>
#include <platform/d3dx9/D3DXMesh.h>
#include <scene/objects/MeshWorldBounds.h>

namespace Zelvo {

// Mesh and textures are shared with the source, not duplicated. instanceInverses_ is left out and
// starts empty. A member added to the class must be added here too, or copies silently get its
// default.
MeshObjekt::MeshObjekt(const MeshObjekt& other)
    : SceneObjekt(other),
      m_mesh(other.m_mesh),
      bumpAmount_(other.bumpAmount_),
      parallaxAmount_{other.parallaxAmount_[0], other.parallaxAmount_[1]},
      parallaxSamples_{other.parallaxSamples_[0], other.parallaxSamples_[1]},
      parallaxLOD_(other.parallaxLOD_),
      bumpTexture_(other.bumpTexture_),
      reflectionAmount_(other.reflectionAmount_),
      m_reflectionTexture(other.m_reflectionTexture),
      specularAmount_(other.specularAmount_),
      specularPower_(other.specularPower_),
      emissive_(other.emissive_),
      emissiveAmount_(other.emissiveAmount_),
      m_shadow(other.m_shadow),
      diffuseTexture_(other.diffuseTexture_),
      overrideDiffuse_(other.overrideDiffuse_),
      ownBumpTexture_(other.ownBumpTexture_),
      ownReflectionTexture_(other.ownReflectionTexture_),
      takeEmissiveParams_(other.takeEmissiveParams_),
      takeSpecularParams_(other.takeSpecularParams_),
      switchEmissiveOff_(other.switchEmissiveOff_),
      impulseThreshold_(other.impulseThreshold_),
      penetrationDepth_(other.penetrationDepth_),
      maxDeformDist_(other.maxDeformDist_) {}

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

// Sets the value instead of toggling it, so repeated calls do no harm. With an amount of 0.8 the
// glow goes to 0 and back to 0.8.
void MeshObjekt::onLightSwitched(bool on) {
  if (switchEmissiveOff_) {
    emissive_ = on ? emissiveAmount_ : 0.0f;
  }
}

// Writes the distance only on a hit; after false the caller's value is unchanged.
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
  // The direction is not normalized, so the hit parameter also holds for the world ray. At scale 2
  // a unit direction becomes 0.5 long; a hit 5 model units away gives 10, the world distance.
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
    // The mesh's bounds are in model space, so they must be computed again after the object's
    // transform changes.
    setBoundingBox(meshWorldBox(m_mesh->m_bounds, getWorldMatrix()));
  }
}

void MeshObjekt::computeBoundingSphere() {
  if (m_mesh) {
    setBoundingSphere(meshWorldSphere(m_mesh->m_bounds, getScale(), getWorldPosition()));
  }
}

}  // namespace Zelvo
