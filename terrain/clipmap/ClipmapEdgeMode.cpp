#include "terrain/clipmap/ClipmapEdgeMode.h"

#include <algorithm>
#include <cmath>

#include <terrain/parameters/Parameter.h>

namespace Zelvo {

namespace {

// Whole map widths are added left of 0 (at once, so that far positions
// cannot stall the loop adding them one by one); right of 1 the remainder.
// A position that is not a number reads the square's corner.
float foldIntoSquare(float t) {
  if (!std::isfinite(t)) {
    return 0.0f;
  }
  if (t < 0.0f) {
    const double d = static_cast<double>(t);
    t = static_cast<float>(d - std::floor(d));
  }
  return t > 1.0f ? std::fmod(t, 1.0f) : t;
}

// Mirrors every other map width, so that the square repeats mirrored once
// sampleClipmapHeight folds the result back.
float mirrored(float t) {
  const bool odd = std::fmod(std::trunc(static_cast<double>(t)), 2.0) != 0.0;
  if ((t > 0.0f && odd) || (t < 0.0f && !odd)) {
    return static_cast<float>(1.0 - static_cast<double>(t));
  }
  return t;
}

// The share of the edge's height left of (or below) the square: an eighth
// per map width away from it, at most 1.
float linearFactor(float& t) {
  if (t >= 0.0f) {
    return 1.0f;
  }
  const float factor = std::min(-t * 0.125f, 1.0f);
  t = 0.0f;
  return factor > 0.0f ? factor : 0.0f;
}

}  // namespace

ClipmapEdgeMode clipmapEdgeModeFromKeyword(const std::wstring& keyword) {
  if (keyword == L"LINEAR_NULL") {
    return EDGE_LINEAR_NULL;
  }
  if (keyword == L"CLAMP") {
    return EDGE_CLAMP;
  }
  if (keyword == L"WRAP") {
    return EDGE_WRAP;
  }
  return EDGE_ZERO;
}

float sampleClipmapHeight(const Parameter* heights, float u, float v) {
  if (!heights) {
    return 0.0f;
  }
  const float position[2] = {foldIntoSquare(u), foldIntoSquare(v)};
  return heights->getValue(position);
}

float edgeTreatedHeight(const Parameter* heights, ClipmapEdgeMode mode, float u, float v) {
  switch (mode) {
    case EDGE_CLAMP:
      return sampleClipmapHeight(heights, std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f));
    case EDGE_WRAP:
      return sampleClipmapHeight(heights, mirrored(u), mirrored(v));
    case EDGE_LINEAR_NULL: {
      const float fu = linearFactor(u);
      const float fv = linearFactor(v);
      return sampleClipmapHeight(heights, std::min(u, 1.0f), std::min(v, 1.0f)) * (fu + fv);
    }
    case EDGE_ZERO:
    default:
      if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) {
        return 0.0f;
      }
      return sampleClipmapHeight(heights, u, v);
  }
}

}  // namespace Zelvo
