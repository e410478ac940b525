/*
 * Computes the memory layout of an image, allocates it and hands out pointers into it under a
 * single lock. An image must be allocated before it is addressed or locked, since those steps read
 * the format description it points to. Rectangle locks are turned into one-slice boxes and go
 * through the box lock, so both obey the same checks. Allocation and unlocking each take a fresh
 * stamp, which tells holders of derived data that theirs is out of date.
 */
#include "platform/d3d9/formats/Image.h"

#include <algorithm>
#include <atomic>

namespace platform::d3d9 {

namespace {

struct Layout {
  std::uint64_t rowPitch;
  std::uint64_t slicePitch;
  std::uint64_t total;
};

// Sizes round up to whole blocks: a 10 x 6 image in 8-byte blocks is 3 blocks wide and 2 high, so
// its row pitch is 24 and its slice pitch 48. A row of three 2-byte texels takes 8 bytes, not 6.
Layout layoutOf(const FormatInfo& info, UINT width, UINT height, UINT depth) {
  const std::uint64_t block = info.blockSize();
  const std::uint64_t blocksWide = (width + block - 1) / block;
  const std::uint64_t blocksHigh = (height + block - 1) / block;
  // Rows start on 4-byte boundaries, as drivers lay them out.
  const std::uint64_t rowPitch = (blocksWide * info.bytes + 3) & ~std::uint64_t{3};
  const std::uint64_t slicePitch = rowPitch * blocksHigh;
  return {rowPitch, slicePitch, slicePitch * depth};
}

}  // namespace

std::uint64_t imageBytes(const FormatInfo& info, UINT width, UINT height, UINT depth) {
  return layoutOf(info, width, height, depth).total;
}

bool Image::allocate(const FormatInfo& info, UINT width, UINT height, UINT depth) {
  const auto [rowPitch, slicePitch, total] = layoutOf(info, width, height, depth);
  // The pitches must fit the signed INT that a lock reports. Checking them in this order also
  // rules out wrapped products: a row pitch within 31 bits keeps the slice pitch within 64, and a
  // slice pitch within 31 bits does the same for the total.
  if (width == 0 || height == 0 || depth == 0 || rowPitch > 0x7FFFFFFF || slicePitch > 0x7FFFFFFF ||
      total > (std::uint64_t{1} << 36)) {
    return false;
  }
  auto* memory = static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(total), 1));
  if (!memory) {
    return false;
  }
  // Members change only once the memory is there, so a failed call leaves the previous image
  // intact. The description is kept by pointer and must outlive the image.
  info_ = &info;
  width_ = width;
  height_ = height;
  depth_ = depth;
  rowPitch_ = static_cast<UINT>(rowPitch);
  slicePitch_ = static_cast<UINT>(slicePitch);
  bits_.reset(memory);
  locked_ = false;
  touch();
  return true;
}

void Image::touch() {
  // One counter serves all images and starts at 1, leaving 0 for an image never allocated. Only
  // uniqueness matters, so relaxed order is enough.
  static std::atomic<std::uint64_t> next{1};
  stamp_ = next.fetch_add(1, std::memory_order_relaxed);
}

// Does no bounds check. In a block format x and y are divided by 4 first, so texel (5, 2) gives
// the second block of the first row.
std::uint8_t* Image::at(UINT x, UINT y, UINT z) const {
  const UINT block = info_->blockSize();
  return bits_.get() + static_cast<std::size_t>(z) * slicePitch_ +
         static_cast<std::size_t>(y / block) * rowPitch_ +
         static_cast<std::size_t>(x / block) * info_->bytes;
}

bool Image::isValidBox(const D3DBOX& box) const {
  if (box.Left >= box.Right || box.Top >= box.Bottom || box.Front >= box.Back ||
      box.Right > width_ || box.Bottom > height_ || box.Back > depth_) {
    return false;
  }
  if (!info_->isBlock()) {
    return true;
  }
  // Small mip levels need the edge exception: a 2 x 2 level still occupies one block, and its
  // right edge of 2 is not a multiple of 4.
  const auto aligned = [](UINT v, UINT edge) { return v % 4 == 0 || v == edge; };
  return box.Left % 4 == 0 && box.Top % 4 == 0 && aligned(box.Right, width_) &&
         aligned(box.Bottom, height_);
}

HRESULT Image::lockRect(D3DLOCKED_RECT* locked, const RECT* rect) {
  D3DBOX box{};
  if (!locked || !boxFromRect(*this, rect, box)) {
    return D3DERR_INVALIDCALL;
  }
  D3DLOCKED_BOX lockedBox{};
  const HRESULT hr = lockBox(&lockedBox, &box);
  if (SUCCEEDED(hr)) {
    locked->Pitch = lockedBox.RowPitch;
    locked->pBits = lockedBox.pBits;
  }
  return hr;
}

HRESULT Image::lockBox(D3DLOCKED_BOX* locked, const D3DBOX* box) {
  const D3DBOX area = box ? *box : wholeBox(*this);
  const bool readable = info_->kind != FormatKind::Depth || info_->lockableDepth;
  if (!locked || locked_ || !readable || !isValidBox(area)) {
    return D3DERR_INVALIDCALL;
  }
  locked->RowPitch = static_cast<INT>(rowPitch_);
  locked->SlicePitch = static_cast<INT>(slicePitch_);
  locked->pBits = at(area.Left, area.Top, area.Front);
  locked_ = true;
  return D3D_OK;
}

HRESULT Image::unlock() {
  if (!locked_) {
    return D3DERR_INVALIDCALL;
  }
  locked_ = false;
  touch();  // the program may have written while it held the lock
  return D3D_OK;
}

D3DBOX wholeBox(const Image& image) {
  return {0, 0, image.width(), image.height(), 0, image.depth()};
}

bool boxFromRect(const Image& image, const RECT* rect, D3DBOX& box) {
  if (!rect) {
    box = wholeBox(image);
    return true;
  }
  if (rect->left < 0 || rect->top < 0 || rect->right < 0 || rect->bottom < 0) {
    return false;
  }
  box = {static_cast<UINT>(rect->left),
         static_cast<UINT>(rect->top),
         static_cast<UINT>(rect->right),
         static_cast<UINT>(rect->bottom),
         0,
         1};
  // A rectangle addresses the first slice only, whereas null above covers every slice. The box is
  // already overwritten when this check fails.
  return image.isValidBox(box);
}

// Halving rounds down, as mipSize does: a largest side of 5 goes 5, 2, 1 and gives three levels.
UINT fullMipCount(UINT width, UINT height, UINT depth) {
  UINT largest = std::max({width, height, depth});
  UINT levels = 1;
  while (largest > 1) {
    largest >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace platform::d3d9
