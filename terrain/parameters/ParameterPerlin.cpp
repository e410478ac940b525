/*
 * Gives a noise weight for a map point by scaling each axis and passing the result to
 * perlinNoise2D with settings fixed at construction. A clone copies the seed and so repeats the
 * same noise.
 */
#include "terrain/parameters/ParameterPerlin.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <platform/win32/Clock.h>
#include <terrain/parameters/PerlinNoise.h>

namespace Zelvo {

ParameterPerlin::ParameterPerlin(const XMLNode& node)
    : Parameter(node), seed_(static_cast<std::int32_t>(GetTickCount())) {
  readAttribute(node, L"PERSISTANCE", persistence_);
  readNumbers(node, L"SCALE", scale_, IfMissing::Keep);
  readAttribute(node, L"ANZAHL", octaves_);
  readAttribute(node, L"SEED", seed_);
}

float ParameterPerlin::getValue(const float pos[2]) const {
  // Widened before scaling, so the product keeps double precision.
  const double u = static_cast<double>(pos[0]) * scale_[0];
  const double v = static_cast<double>(pos[1]) * scale_[1];
  return inverted(static_cast<float>(perlinNoise2D(u, v, persistence_, octaves_, seed_)));
}

std::unique_ptr<Parameter> ParameterPerlin::clone() const {
  return std::make_unique<ParameterPerlin>(*this);
}

}  // namespace Zelvo
