#include "graphics/TextureSizeLimits.h"

#include <algorithm>

#include <core/XMLNode.h>

namespace Zelvo {
namespace {

constexpr unsigned int kNoLimit = 0xFFFFFFFF;

// "size [use]": the size sets `size` and turns `use` on; a second value
// decides `use` instead.
void readLimit(const XMLNode& node, const wchar_t* key, unsigned int& size, bool& use) {
  const XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return;
  }
  // A copy, so that reading the list does not tidy the caller's node.
  XMLProperty value(attribute->getValue());
  const XMLValueList list = value.getValueList(L' ');
  if (list.size() == 0) {
    return;
  }
  size = list.get(0)->getUInt();
  use = true;
  if (list.size() > 1) {
    use = list.get(1)->getBool();
  }
}

// side × scale truncated; a scale that would leave the 32-bit range or is not
// a number keeps to the range's ends rather than being undefined.
unsigned int scaledSide(unsigned int side, float scale) {
  const double scaled = static_cast<double>(static_cast<float>(side) * scale);
  if (!(scaled > 0.0)) {
    return 0;
  }
  if (scaled >= 4294967295.0) {
    return kNoLimit;
  }
  return static_cast<unsigned int>(scaled);
}

}  // namespace

TextureQuality& TextureQuality::global() {
  static TextureQuality quality;
  return quality;
}

TextureSizeLimits::TextureSizeLimits(const unsigned int& minSize, const unsigned int& maxSize,
                                     const bool& useMin, const bool& useMax)
    : minSize(minSize), maxSize(maxSize), useMin(useMin), useMax(useMax) {}

TextureSizeLimits::TextureSizeLimits(const XMLNode& node)
    : minSize(0), maxSize(kNoLimit), useMin(true), useMax(true) {
  readLimit(node, L"MIN_SIZE", minSize, useMin);
  readLimit(node, L"MAX_SIZE", maxSize, useMax);
}

unsigned int TextureSizeLimits::limitSide(unsigned int side) const {
  const TextureQuality& quality = TextureQuality::global();
  const unsigned int scaled = quality.useScale ? scaledSide(side, quality.scale) : side;
  const unsigned int globalMin = quality.useMin ? quality.minSize : 0;
  const unsigned int globalMax = quality.useMax ? quality.maxSize : kNoLimit;
  // Without a minimum in use the image's own side is the floor: never shrunk.
  const unsigned int low = useMin ? std::max(globalMin, minSize) : kNoLimit;
  const unsigned int high = useMax ? std::min(maxSize, globalMax) : kNoLimit;
  return std::max(std::min(side, low), std::min({scaled, side, high}));
}

TextureScale TextureSizeLimits::apply(unsigned int& width, unsigned int& height) const {
  const auto factor = [](unsigned int newSide, unsigned int oldSide) {
    return oldSide == 0 ? 1.0f : static_cast<float>(newSide) / static_cast<float>(oldSide);
  };
  const unsigned int newWidth = limitSide(width);
  const unsigned int newHeight = limitSide(height);
  const TextureScale scale{factor(newWidth, width), factor(newHeight, height)};
  width = newWidth;
  height = newHeight;
  return scale;
}

}  // namespace Zelvo
