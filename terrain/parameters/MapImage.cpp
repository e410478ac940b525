/*
 * Opens the lock on a copy of the texture before an image exists and closes it in the destructor,
 * so every constructed image can be sampled.
 */
#include "terrain/parameters/MapImage.h"

#include <graphics/Texture2D.h>

namespace Zelvo {

std::shared_ptr<const MapImage> MapImage::lock(Texture2D& texture) {
  if (!texture.getD3DTexture()) {  // also decodes an image waiting for its first use
    return nullptr;
  }
  auto copy = std::make_unique<Texture2D>(texture);
  D3DLOCKED_RECT locked;
  // On failure only the copy is dropped; no image exists whose destructor would unlock.
  if (!copy->lockRect(0, locked, copy->getRect(), D3DLOCK_READONLY)) {
    return nullptr;
  }
  return std::shared_ptr<const MapImage>(new MapImage(std::move(copy)));
}

MapImage::MapImage(std::unique_ptr<Texture2D> texture) : texture_(std::move(texture)) {}

MapImage::~MapImage() {
  texture_->unlockRect(0);
}

bool MapImage::sample(D3DXCOLOR& out, float u, float v, int filter) const {
  return texture_->sample(out, u, v, filter);
}

}  // namespace Zelvo
