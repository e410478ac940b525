#pragma once
// The texels a "MAP" leaf reads: level 0 of a texture, locked for reading
// for as long as the image lives. A map and its clones share one image, so
// the lock opens once and closes when the last of them goes.
//
// The image holds a copy of the texture that shares its Direct3D object but
// does not follow the device: a device loss and reset leave the lock and
// the texels in place, so the weights stay what they were.

#include <memory>

#include <platform/d3dx9/D3DXColor.h>

namespace Zelvo {

class Texture2D;

class MapImage {
 public:
  // Null when the texture has no texels to lock (not created, or its image
  // would not decode).
  static std::shared_ptr<const MapImage> lock(Texture2D& texture);

  MapImage(const MapImage&) = delete;
  MapImage& operator=(const MapImage&) = delete;
  ~MapImage();

  // The colour at (u, v), 0 to 1 across the image: filter 0 the nearest
  // texel, 1 bilinear, any other value bicubic. False when a texel cannot
  // be read (a format the texel access does not know).
  bool sample(D3DXCOLOR& out, float u, float v, int filter) const;

 private:
  explicit MapImage(std::unique_ptr<Texture2D> texture);

  // Sampling only reads the locked texels.
  std::unique_ptr<Texture2D> texture_;
};

}  // namespace Zelvo
