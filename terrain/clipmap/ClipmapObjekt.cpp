/*
 * Keeps a clipmap terrain's renderer in step with the graphics device, the camera and the render
 * pass, and copies the object. The renderer is built in rebuild from the parameter trees and
 * settings, then updateCameraDistance moves its levels and setRenderPassTechnique hands it the
 * current effect. renderer_ is null before the first rebuild and between device loss and reset, so
 * both test it before use.
 */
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

// The copied settings still hold the source's raw colorMap pointer. If that is the source's own
// white texture, it must be turned to the copy's, or it would dangle once the source is gone;
// hence createWhiteTexture runs before the comparison.
ClipmapObjekt::ClipmapObjekt(const ClipmapObjekt& source)
    : SceneObjekt(source),
      HeightMap(source),
      ClipmapSettings(source),
      heightParameter_(cloneTree(source.heightParameter_)),
      normalParameter_(cloneTree(source.normalParameter_)),
      physxParameter_(cloneTree(source.physxParameter_)) {
  connectDevice();
  createWhiteTexture();
  createEmptyBlendTexture();
  if (source.colorMap == source.whiteTexture_.get()) {
    colorMap = whiteTexture_.get();
  }
}

// Defaulted here because the header only forward-declares Parameter and Texture2D, and unique_ptr
// needs the complete types to delete them.
ClipmapObjekt::~ClipmapObjekt() = default;

void ClipmapObjekt::connectDevice() {
  getContext().device.deviceLost.connect(this, &ClipmapObjekt::onLostDevice);
  getContext().device.deviceReset.connect(this, &ClipmapObjekt::onResetDevice);
}

void ClipmapObjekt::onLostDevice() {
  renderer_.reset();
}

void ClipmapObjekt::onResetDevice() {
  rebuild(-1);
}

void ClipmapObjekt::rebuild(const std::int32_t& level) {
  if (level != 0 && level != -1) {
    return;
  }
  renderer_.reset();
  IDirect3DDevice9* device = getContext().device.getDevice();
  if (!device) {
    return;
  }
  renderer_ = std::make_unique<ClipmapRenderer>(device);
  renderer_->init(getEffect(), heightParameter_.get(), edgeMode, levelCount, centerSize,
                  textureSize);
  // Forgetting the matrix makes the next updateCameraDistance place the new renderer's levels even
  // if the camera stood still.
  lastViewProjection_.reset();
}

const AABB* ClipmapObjekt::getBoundingBox(const Camera* /*camera*/) {
  return &getStoredBoundingBox();
}

void ClipmapObjekt::computeBoundingBox() {
  setBoundingBox(
      AABB(getWorldPosition() - 0.5f * getScale(), getWorldPosition() + 1.5f * getScale()));
}

void ClipmapObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* eye) {
  if (!camera || eye || !renderer_) {
    return;
  }
  D3DXMATRIX viewProjection;
  D3DXMatrixMultiply(&viewProjection, &getWorldMatrix(), &camera->getViewProjectionMatrix());
  if (lastViewProjection_ &&
      std::memcmp(&viewProjection, &*lastViewProjection_, sizeof(D3DXMATRIX)) == 0) {
    return;
  }
  D3DXVECTOR3 position;
  camera->getEyePosition(position);
  const auto size = static_cast<float>(textureSize);
  // The eye in grid units from the terrain's corner: with textureSize 1024 and scale.x 2048, an
  // eye 512 beyond the corner gives x = 256.
  const D3DXVECTOR3 viewer(size * (position.x - getWorldPosition().x) / getScale().x,
                           size * (position.y - getWorldPosition().y) / getScale().y,
                           size * (position.z - getWorldPosition().z) / getScale().z);
  renderer_->update(viewer);
  lastViewProjection_ = viewProjection;
}

void ClipmapObjekt::setRenderPassTechnique(RenderPassTechnique technique, MyQuality shadowQuality) {
  SceneObjekt::setRenderPassTechnique(technique, shadowQuality);
  setPassType(static_cast<std::int32_t>(technique));
  if (renderer_) {
    renderer_->setEffect(getEffect());
  }
}

void ClipmapObjekt::setLayerNearFar(const std::int32_t& layer, const float& nearScale,
                                    const float& farScale) {
  if (layer < 0 || layer > 3) {
    return;
  }
  texScaleNear[static_cast<std::size_t>(layer)] = nearScale;
  texScaleFar[static_cast<std::size_t>(layer)] = farScale;
}

}  // namespace Zelvo
