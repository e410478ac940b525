#pragma once
// How the HDR renderer exposes, tone-maps and lights up a picture: the values
// the "HDR_RENDERING" keys and the console's "RP_HDR_" commands set.

#include <cstdint>
#include <limits>

namespace Zelvo {

struct HDRSettings {
  // The mean luminance a picture is exposed to ("MIDDLE_GRAY").
  float middleGray = 1.0f;
  float bloomScale = 1.0f;  // "BLOOM_SCALE"
  float starScale = 0.5f;   // "STAR_SCALE"
  // The dark drifts towards a dim blue ("BLUESHIFT").
  bool blueShift = false;
  // 0 none, 1 x / (1 + x), 2 1 - e^-x; others as 1 ("TONEMAPPING").
  int toneMapping = 1;
  // The range of the adapted luminance ("LUMINANCE").
  float minLuminance = 0.0f;
  float maxLuminance = std::numeric_limits<float>::max();
  // What an exposed colour must exceed to bloom, and how softly the excess
  // grows towards 1 ("BRIGHT_PASS").
  float brightPassThreshold = 5.0f;
  float brightPassOffset = 10.0f;
  // Index into the glare library ("GLARE_TYPE").
  std::int32_t glareType = 4;
};

}  // namespace Zelvo
