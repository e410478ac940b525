/*
 * Stores the HDR settings; of the setters here only setMode emits a signal.
 */
#include "render3d/HDRRenderer.h"

namespace Zelvo {

std::uint32_t HDRRenderer::requestedHDRMode = 0;

bool HDRRenderer::setMode(const std::uint32_t& bits) {
  if (bits != mode) {
    mode = bits;
    modeChanged.emit(bits);
  }
  // Checked after the signal: without a request the stored mode returns to 0, so a second
  // setMode(4) announces 4 again.
  if (requestedHDRMode == 0) {
    mode = 0;
  }
  return true;
}

void HDRRenderer::setBloomStarScale(const float& bloom, const float& star) {
  bloomScale = bloom;
  starScale = star;
}

void HDRRenderer::setMinMaxLuminance(const float& minimum, const float& maximum) {
  minLuminance = minimum;
  maxLuminance = maximum;
}

void HDRRenderer::setBrightPassParams(const float& threshold, const float& offset) {
  brightPassThreshold = threshold;
  brightPassOffset = offset;
}

}  // namespace Zelvo
