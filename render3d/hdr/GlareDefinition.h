#pragma once
// The named glare presets of the HDR renderer: how bright its glare, bloom,
// ghosts and star are, and the star's streaks. Two libraries, built on
// first use and read-only afterwards: six stars and twelve glares, each
// glare with its own copy of one star. Angles are in radians.

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {

// One streak of a star: drawn in `passes` passes, each sampling along the
// angle `sampleLength` times further, fading by `attenuation` per sample.
struct StarLine {
  std::int32_t passes = 0;
  float sampleLength = 0.0f;
  float attenuation = 0.0f;
  float angle = 0.0f;
};

struct StarDefinition {
  std::wstring name;
  std::vector<StarLine> lines;
  float inclination = 0.0f;
  bool rotation = false;
};

struct GlareDefinition {
  std::wstring name;
  float glareLuminance = 0.0f;
  float bloomLuminance = 0.0f;
  float ghostLuminance = 0.0f;
  float ghostDistortion = 0.0f;
  float starLuminance = 0.0f;
  float starInclination = 0.0f;
  float chromaticAberration = 0.0f;
  float afterImageSensitivity = 0.0f;
  float afterImageRatio = 0.0f;
  float afterImageLuminance = 0.0f;
  StarDefinition star;
};

// "Disable", "Cross", "CrossFilter", "snowCross", "Vertical", "SunnyCross".
const std::vector<StarDefinition>& starLibrary();
// "Disable" (0) to "Cine Camera Horizontal Slits" (11).
const std::vector<GlareDefinition>& glareLibrary();

}  // namespace Zelvo
