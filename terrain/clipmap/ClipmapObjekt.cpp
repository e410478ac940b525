#include "terrain/clipmap/ClipmapObjekt.h"

#include <cstring>

#include <core/LogModule.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2D.h>
#include <render3d/view/Camera.h>
#include <terrain/parameters/Parameter.h>

namespace Zelvo {

namespace {

std::unique_ptr<Parameter> cloneTree(const std::unique_ptr<Parameter>& tree) {
  return tree ? tree->clone() : nullptr;
}

}  // namespace

ClipmapObjekt::ClipmapObjekt(const ClipmapObjekt& source)
    : SceneObjekt(source),
      HeightMap(source),
      m_heightParameter(cloneTree(source.m_heightParameter)),
      m_normalParameter(cloneTree(source.m_normalParameter)),
      m_physxParameter(cloneTree(source.m_physxParameter)),
      m_layerTextures(source.m_layerTextures),
      m_colorMap(source.m_colorMap),
      m_bumpTextures(source.m_bumpTextures),
      m_texScaleNear(source.m_texScaleNear),
      m_texScaleFar(source.m_texScaleFar),
      m_nearFarBlend{source.m_nearFarBlend[0], source.m_nearFarBlend[1]},
      m_shadowFactor(source.m_shadowFactor),
      m_bumpFactor(source.m_bumpFactor),
      m_blendSize(source.m_blendSize),
      m_edgeMode(source.m_edgeMode),
      m_textureSize(source.m_textureSize),
      m_centerSize(source.m_centerSize),
      m_levelCount(source.m_levelCount),
      m_heightmapSize(source.m_heightmapSize),
      m_physxStep(source.m_physxStep),
      m_createPhysxBorders(source.m_createPhysxBorders),
      m_physxMaterials(source.m_physxMaterials),
      m_inverseRotation(source.m_inverseRotation),
      m_heightsModified(source.m_heightsModified) {
  connectDevice();
  createWhiteTexture();
  createEmptyBlendTexture();
  if (source.m_colorMap == source.m_whiteTexture.get()) {
    m_colorMap = m_whiteTexture.get();
  }
}

ClipmapObjekt::~ClipmapObjekt() = default;

void ClipmapObjekt::connectDevice() {
  getContext().device.deviceLost.connect(this, &ClipmapObjekt::onLostDevice);
  getContext().device.deviceReset.connect(this, &ClipmapObjekt::onResetDevice);
}

void ClipmapObjekt::onLostDevice() {
  m_renderer.reset();
}

void ClipmapObjekt::onResetDevice() {
  rebuild(-1);
}

void ClipmapObjekt::rebuild(const std::int32_t& level) {
  if (level != 0 && level != -1) {
    return;
  }
  m_renderer.reset();
  IDirect3DDevice9* device = getContext().device.getDevice();
  if (!device) {
    return;
  }
  m_renderer = std::make_unique<ClipmapRenderer>(device);
  m_renderer->init(getEffect(), m_heightParameter.get(), m_edgeMode, m_levelCount, m_centerSize,
                   m_textureSize);
  m_lastViewProjection.reset();
}

const AABB* ClipmapObjekt::getBoundingBox(const Camera* /*camera*/) {
  return &getStoredBoundingBox();
}

void ClipmapObjekt::computeBoundingBox() {
  setBoundingBox(
      AABB(getWorldPosition() - 0.5f * getScale(), getWorldPosition() + 1.5f * getScale()));
}

void ClipmapObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eye) {
  if (!camera || eye || !m_renderer) {
    return;
  }
  D3DXMATRIX viewProjection;
  D3DXMatrixMultiply(&viewProjection, &getWorldMatrix(), &camera->getViewProjectionMatrix());
  if (m_lastViewProjection &&
      std::memcmp(&viewProjection, &*m_lastViewProjection, sizeof(D3DXMATRIX)) == 0) {
    return;
  }
  D3DXVECTOR3 position;
  camera->getEyePosition(position);
  const auto size = static_cast<float>(m_textureSize);
  const D3DXVECTOR3 viewer(size * (position.x - getWorldPosition().x) / getScale().x,
                           size * (position.y - getWorldPosition().y) / getScale().y,
                           size * (position.z - getWorldPosition().z) / getScale().z);
  m_renderer->update(viewer);
  m_lastViewProjection = viewProjection;
}

void ClipmapObjekt::setRenderPassTechnique(RenderPassTechnique technique, MyQuality shadowQuality) {
  SceneObjekt::setRenderPassTechnique(technique, shadowQuality);
  setPassType(static_cast<std::int32_t>(technique));
  if (m_renderer) {
    m_renderer->setEffect(getEffect());
  }
}

void ClipmapObjekt::setLayerNearFar(const std::int32_t& layer, const float& nearScale,
                                    const float& farScale) {
  if (layer < 0 || layer > 3) {
    return;
  }
  m_texScaleNear[static_cast<std::size_t>(layer)] = nearScale;
  m_texScaleFar[static_cast<std::size_t>(layer)] = farScale;
}

}  // namespace Zelvo
