/*
 * Steers a street's mesh through its life: path, geometry and device buffers are made in that
 * order, as each step reads what the previous one left in the members. The mesh stays in memory
 * after the upload, so a device reset only refills the buffers. Zero counts mean there is no mesh,
 * and the upload is then skipped.
 */
#include "terrain/streets/StreetObjekt.h"

#include <core/LogModule.h>
#include <graphics/D3DInterface.h>
#include <render3d/view/Camera.h>
#include <terrain/heightmap/HeightMap.h>

namespace Zelvo {

StreetObjekt::~StreetObjekt() {
  releaseBuffers();
}

void StreetObjekt::rebuild(const std::int32_t& level) {
  if (level == 0) {
    m_spline.load(m_node, &terrain_.splines,
                  [this](const std::wstring& name) { return findTerrain(name); });
    createGeometry();
  } else if (level == 1) {
    createBuffer();
  } else {
    createGeometry();
    createBuffer();
  }
}

HeightMap* StreetObjekt::findTerrain(const std::wstring& name) const {
  return name.empty() ? nullptr : terrain_.terrains.findTerrain(name);
}

IDirect3DDevice9* StreetObjekt::device() const {
  return getContext().device.getDevice();
}

void StreetObjekt::releaseBuffers() {
  m_vertexbuffer.reset();
  m_indexbuffer.reset();
  m_declaration.reset();
}

void StreetObjekt::freeMesh() {
  m_vertices.clear();
  m_indices.clear();
  m_parts.clear();
  m_anzVertices = 0;
  m_anzIndices = 0;
}

// Both buffers are in D3DPOOL_DEFAULT, which Direct3D 9 wants released before a reset; the vertex
// declaration survives one and is kept.
void StreetObjekt::onLostDevice() {
  m_vertexbuffer.reset();
  m_indexbuffer.reset();
}

void StreetObjekt::onResetDevice() {
  if (m_anzVertices != 0 && m_anzIndices != 0) {
    uploadBuffers();
  }
}

void StreetObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eyeOverride) {
  SceneObjekt::updateCameraDistance(camera, eyeOverride);
  // The far distance fades the street inside its effect only.
  setWithinFarDist(true);
}

const AABB* StreetObjekt::getBoundingBox(const Camera* camera) {
  if (!camera) {
    return &getStoredBoundingBox();
  }
  D3DXVECTOR3 eye;
  camera->getEyePosition(eye);
  // The member is overwritten by the next call with a camera, so callers must not keep the result.
  m_visibleBox = AABB(eye, eye);
  for (const StreetPart& part : m_parts) {
    if (camera->isBoundingBoxInFrustum(part.box) != 0) {
      m_visibleBox.merge(part.box);
    }
  }
  return &m_visibleBox;
}

}  // namespace Zelvo
