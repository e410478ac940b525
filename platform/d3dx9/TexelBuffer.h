#pragma once
// An image as floating-point red, green, blue and alpha per texel: the
// common ground that format conversion, colour keys and scaling work on.
// Converting to and from an image surface goes through the device's format
// table (platform/d3d9/formats/FormatInfo.h) and, for DXT formats, through the
// block decoder and encoder.

#include <cstddef>
#include <vector>

#include <platform/d3dx9/DecodedImage.h>

namespace platform::d3dx9 {

class TexelBuffer {
 public:
  // Larger buffers are refused: the device never holds a larger level.
  static constexpr std::size_t kMaxTexels = std::size_t{1} << 26;

  // width x height x depth transparent black texels; false when the size is
  // empty or above kMaxTexels.
  bool allocate(UINT width, UINT height, UINT depth);

  UINT width() const { return width_; }
  UINT height() const { return height_; }
  UINT depth() const { return depth_; }
  std::size_t texelCount() const { return std::size_t{width_} * height_ * depth_; }
  // Red, green, blue, alpha of texel (x, y, z).
  float* at(UINT x, UINT y, UINT z) { return texels_.data() + 4 * index(x, y, z); }
  const float* at(UINT x, UINT y, UINT z) const { return texels_.data() + 4 * index(x, y, z); }

 private:
  std::size_t index(UINT x, UINT y, UINT z) const {
    return (std::size_t{z} * height_ + y) * width_ + x;
  }

  UINT width_ = 0;
  UINT height_ = 0;
  UINT depth_ = 0;
  std::vector<float> texels_;
};

// Whether surfaces of the format can be read into texels and written from
// them: the device's colour formats and DXT1 to DXT5.
bool canConvertFormat(D3DFORMAT format);

// The texels of a surface of `format`. False for a format that cannot be
// converted or a surface with fewer bytes than its size needs.
bool readTexels(D3DFORMAT format, const ImageSurface& surface, TexelBuffer& texels);

// A surface of `format` from the texels, rounded to the nearest value the
// format holds. Luminance formats take the luminance of red, green and blue
// (weights 0.2125, 0.7154, 0.0721), so grey stays the same grey.
bool writeTexels(const TexelBuffer& texels, D3DFORMAT format, ImageSurface& surface);

// Texels whose colour, as 8-bit 0xAARRGGBB, equals `key` become transparent
// black. Formats without alpha read as alpha 0xFF.
void applyColorKey(TexelBuffer& texels, D3DCOLOR key);

}  // namespace platform::d3dx9
