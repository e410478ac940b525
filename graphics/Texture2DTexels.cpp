// Locking a texture and reading, writing and sampling its texels.

#include <array>
#include <cmath>
#include <cstddef>

#include <graphics/TexelFormats.h>
#include <graphics/Texture2D.h>
#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
namespace {

// Where a coordinate falls across `size` texels: the texel whose cell holds
// it (at most the last one) and how far into the cell it lies. Coordinates
// before the first texel, and those that are no number, keep to the first
// texel rather than reading in front of the lock.
struct Cell {
  unsigned int index;
  float fraction;
};

// The product is exact in a double for every texture side below 2^29; the
// fraction is that of the product rounded to a float (0 where that float
// overflows, so that far coordinates blend the last texel with itself
// rather than giving no number).
Cell cellOf(float coordinate, unsigned int size) {
  const double position = static_cast<double>(size) * coordinate;
  if (!(position > 0.0)) {
    return {0, 0.0f};
  }
  const unsigned int last = size - 1;
  const unsigned int index =
      position >= static_cast<double>(last) ? last : static_cast<unsigned int>(position);
  const float rounded = static_cast<float>(position);
  const float fraction = std::isfinite(rounded) ? rounded - std::trunc(rounded) : 0.0f;
  return {index, fraction};
}

unsigned int clampIndex(long long index, unsigned int size) {
  if (index < 0) {
    return 0;
  }
  return index >= static_cast<long long>(size) ? size - 1 : static_cast<unsigned int>(index);
}

D3DXCOLOR lerp(const D3DXCOLOR& first, const D3DXCOLOR& second, float s) {
  return first + (second - first) * s;
}

D3DXVECTOR4 toVector(const D3DXCOLOR& c) {
  return D3DXVECTOR4(c.r, c.g, c.b, c.a);
}

D3DXVECTOR4 catmullRom(const std::array<D3DXVECTOR4, 4>& points, float s) {
  D3DXVECTOR4 out;
  D3DXVec4CatmullRom(&out, &points[0], &points[1], &points[2], &points[3], s);
  return out;
}

}  // namespace

bool Texture2D::lockRect(UINT level, D3DLOCKED_RECT& out, const RECT& area, DWORD flags) {
  decodeIfPending();
  if (!created_ || locked_ || !texture_) {
    return false;
  }
  D3DLOCKED_RECT locked{};
  if (FAILED(texture_->LockRect(level, &locked, &area, flags))) {
    return false;
  }
  D3DSURFACE_DESC desc{};
  const platform::d3d9::FormatInfo* stored = SUCCEEDED(texture_->GetLevelDesc(level, &desc))
                                                 ? platform::d3d9::formatInfo(desc.Format)
                                                 : nullptr;
  lockedTexelBytes_ = stored && !stored->isBlock() ? stored->bytes : 0;
  out = locked;
  lockedRect_ = locked;
  lockedWidth_ = static_cast<unsigned int>(area.right - area.left);
  lockedHeight_ = static_cast<unsigned int>(area.bottom - area.top);
  locked_ = true;
  return true;
}

bool Texture2D::unlockRect(UINT level) {
  if (!created_ || !texture_) {
    return false;
  }
  if (FAILED(texture_->UnlockRect(level))) {
    return false;
  }
  locked_ = false;
  return true;
}

// The texel's first byte, or null when (x, y) is outside the open lock or
// the recorded format cannot be read from the stored one.
std::uint8_t* Texture2D::texelAddress(const unsigned int& x, const unsigned int& y) const {
  if (!created_ || !locked_ || x >= lockedWidth_ || y >= lockedHeight_) {
    return nullptr;
  }
  const unsigned int size = texelSize(fileInfo_.format);
  if (size == 0 || size > lockedTexelBytes_) {
    return nullptr;
  }
  return static_cast<std::uint8_t*>(lockedRect_.pBits) +
         static_cast<std::ptrdiff_t>(y) * lockedRect_.Pitch + static_cast<std::ptrdiff_t>(x) * size;
}

bool Texture2D::getPixel(D3DXCOLOR& out, const unsigned int& x, const unsigned int& y) {
  const std::uint8_t* texel = texelAddress(x, y);
  return texel && readTexel(fileInfo_.format, texel, out);
}

bool Texture2D::setPixel(const D3DXCOLOR& colour, const unsigned int& x, const unsigned int& y) {
  std::uint8_t* texel = texelAddress(x, y);
  return texel && writeTexel(fileInfo_.format, colour, texel);
}

bool Texture2D::sample(D3DXCOLOR& out, const float& u, const float& v, const int& filter) {
  if (!created_ || !locked_ || lockedWidth_ == 0 || lockedHeight_ == 0) {
    return false;
  }
  const Cell column = cellOf(u, lockedWidth_);
  const Cell row = cellOf(v, lockedHeight_);
  if (filter == 0) {
    return getPixel(out, column.index, row.index);
  }

  if (filter == 1) {
    const unsigned int right = clampIndex(column.index + 1LL, lockedWidth_);
    const unsigned int below = clampIndex(row.index + 1LL, lockedHeight_);
    D3DXCOLOR c00, c10, c01, c11;
    if (!getPixel(c00, column.index, row.index) || !getPixel(c10, right, row.index) ||
        !getPixel(c01, column.index, below) || !getPixel(c11, right, below)) {
      return false;
    }
    const D3DXCOLOR upper = lerp(c00, c10, column.fraction);
    const D3DXCOLOR lower = lerp(c01, c11, column.fraction);
    out = lerp(upper, lower, row.fraction);
    return true;
  }

  // Bicubic: Catmull-Rom across four columns in each of four rows, then down
  // the four row results.
  std::array<D3DXVECTOR4, 4> rows;
  for (int i = 0; i < 4; ++i) {
    const unsigned int y = clampIndex(static_cast<long long>(row.index) - 1 + i, lockedHeight_);
    std::array<D3DXVECTOR4, 4> texels;
    for (int j = 0; j < 4; ++j) {
      const unsigned int x = clampIndex(static_cast<long long>(column.index) - 1 + j, lockedWidth_);
      D3DXCOLOR colour;
      if (!getPixel(colour, x, y)) {
        return false;
      }
      texels[static_cast<std::size_t>(j)] = toVector(colour);
    }
    rows[static_cast<std::size_t>(i)] = catmullRom(texels, column.fraction);
  }
  const D3DXVECTOR4 result = catmullRom(rows, row.fraction);
  out = D3DXCOLOR(result.x, result.y, result.z, result.w);
  return true;
}

bool Texture2D::lockOneTexel(const unsigned int& x, const unsigned int& y, DWORD flags) {
  const RECT area{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + 1),
                  static_cast<LONG>(y + 1)};
  D3DLOCKED_RECT locked{};
  return lockRect(0, locked, area, flags);
}

bool Texture2D::readOneTexel(D3DXCOLOR& out, const unsigned int& x, const unsigned int& y) {
  if (!lockOneTexel(x, y, D3DLOCK_READONLY)) {
    return false;
  }
  const bool read = getPixel(out, 0, 0);
  unlockRect(0);
  return read;
}

bool Texture2D::readPixel(D3DXCOLOR& out, const unsigned int& x, const unsigned int& y) {
  decodeIfPending();
  if (!created_ || locked_ || !texture_) {
    return false;
  }
  D3DSURFACE_DESC desc{};
  if (FAILED(texture_->GetLevelDesc(0, &desc)) || x >= desc.Width || y >= desc.Height) {
    return false;
  }
  return readOneTexel(out, x, y);
}

bool Texture2D::readPixelUV(D3DXCOLOR& out, const float& u, const float& v) {
  decodeIfPending();
  if (!created_ || locked_ || !texture_) {
    return false;
  }
  if (!(u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f)) {
    return false;
  }
  const auto x = static_cast<unsigned int>(static_cast<float>(width_) * u);
  const auto y = static_cast<unsigned int>(static_cast<float>(height_) * v);
  return readOneTexel(out, x, y);
}

bool Texture2D::writePixel(const D3DXCOLOR& colour, const unsigned int& x, const unsigned int& y) {
  decodeIfPending();
  if (!created_ || locked_ || !texture_) {
    return false;
  }
  if (x >= width_ || y >= height_) {
    return false;
  }
  if (!lockOneTexel(x, y, D3DLOCK_DISCARD)) {
    return false;
  }
  const bool written = setPixel(colour, 0, 0);
  unlockRect(0);
  return written;
}

}  // namespace Zelvo
