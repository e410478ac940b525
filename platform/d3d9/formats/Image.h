#pragma once
// The memory of one surface, one mip level or one volume level, in the
// layout the program sees when it locks it: rows `rowPitch` bytes apart
// (rows of 4x4 blocks for compressed formats), slices `slicePitch` apart.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <platform/d3d9/D3D9Errors.h>
#include <platform/d3d9/D3D9Types.h>
#include <platform/d3d9/formats/FormatInfo.h>

namespace platform::d3d9 {

class Image {
 public:
  Image() = default;

  // Zero-filled memory for a width x height x depth image. False when the
  // memory cannot be had.
  bool allocate(const FormatInfo& info, UINT width, UINT height, UINT depth = 1);

  const FormatInfo& info() const { return *info_; }
  D3DFORMAT format() const { return info_->format; }
  UINT width() const { return width_; }
  UINT height() const { return height_; }
  UINT depth() const { return depth_; }
  UINT rowPitch() const { return rowPitch_; }
  UINT slicePitch() const { return slicePitch_; }
  std::uint8_t* bits() const { return bits_.get(); }
  std::size_t byteSize() const { return static_cast<std::size_t>(slicePitch_) * depth_; }

  // The byte of texel (x, y, z), or of the block holding it.
  std::uint8_t* at(UINT x, UINT y, UINT z = 0) const;

  // Whether the box lies inside the image, is not empty and, for
  // compressed formats, covers whole blocks (or reaches the image's edge).
  bool isValidBox(const D3DBOX& box) const;

  // Opens the one lock the image may have over a rectangle or box (null:
  // all of it). Refused for a second lock, an area outside the image or one
  // that splits compressed blocks, and for depth formats the program may
  // not read.
  HRESULT lockRect(D3DLOCKED_RECT* locked, const RECT* rect);
  HRESULT lockBox(D3DLOCKED_BOX* locked, const D3DBOX* box);
  HRESULT unlock();
  bool locked() const { return locked_; }

  // A number that changes whenever the contents may have changed: a new
  // allocation, an unlock, a copy or fill by the device, a draw into it.
  // Numbers are never reused across images, so a cache of data derived
  // from an image (converted texels, mip levels) can tell it is current.
  std::uint64_t stamp() const { return stamp_; }
  void touch();

 private:
  struct Free {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };

  const FormatInfo* info_ = nullptr;
  UINT width_ = 0;
  UINT height_ = 0;
  UINT depth_ = 0;
  UINT rowPitch_ = 0;
  UINT slicePitch_ = 0;
  std::unique_ptr<std::uint8_t[], Free> bits_;
  bool locked_ = false;
  std::uint64_t stamp_ = 0;
};

// The whole image as a box, and a rectangle (null: the whole image) as one.
D3DBOX wholeBox(const Image& image);
bool boxFromRect(const Image& image, const RECT* rect, D3DBOX& box);

// The size of mip level `level` of a side.
inline UINT mipSize(UINT size, UINT level) {
  const UINT s = level >= 32 ? 0 : size >> level;
  return s ? s : 1;
}
// The bytes an image of that size takes.
std::uint64_t imageBytes(const FormatInfo& info, UINT width, UINT height, UINT depth = 1);

// Levels of a full chain down to 1 x 1 x 1.
UINT fullMipCount(UINT width, UINT height, UINT depth = 1);

}  // namespace platform::d3d9
