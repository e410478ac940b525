/*
 * Weighs a measured terrain quantity with a trapezoid over its band. getValue runs the fixed
 * sequence of measuring, weighing and inverting, and the derived classes supply only the
 * measurement and the cloning.
 */
#include "terrain/parameters/ParameterBand.h"

#include <algorithm>
#include <cmath>

#include <core/Angles.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <terrain/parameters/ParameterContext.h>
#include <terrain/parameters/TerrainProbe.h>

namespace Zelvo {

ParameterBand::ParameterBand(const XMLNode& node, const ParameterContext& context)
    : Parameter(node), terrains_(context.terrains) {
  readAttribute(node, L"MIN", minimum_);
  readAttribute(node, L"MAX", maximum_);
  readAttribute(node, L"TRANSITION", transition_);
  readAttribute(node, L"HEIGHTMAP", heightMapName_);
}

float ParameterBand::getValue(const float pos[2]) const {
  float x = 0.0f;
  if (!measure(terrains_, heightMapName_, pos, x)) {
    // The missing terrain's 0 is inverted too, so an inverted band gives 1 there.
    return inverted(0.0f);
  }
  return inverted(weigh(x));
}

float ParameterBand::weigh(float x) const {
  if (x <= minimum_ || x >= maximum_) {
    return 0.0f;
  }
  // With MIN 10, MAX 50 and TRANSITION 20, 15 weighs 0.25, 30 weighs 1 and 40 weighs 0.5. A
  // transition of 0 fails both tests, so nothing is divided by it.
  if (transition_ > x - minimum_) {
    return (x - minimum_) / transition_;
  }
  if (transition_ > maximum_ - x) {
    return (maximum_ - x) / transition_;
  }
  return 1.0f;
}

std::unique_ptr<Parameter> ParameterHeight::clone() const {
  return std::make_unique<ParameterHeight>(*this);
}

bool ParameterHeight::measure(TerrainProbe& probe, const std::wstring& terrain, const float pos[2],
                              float& x) const {
  return probe.heightAtMap(terrain, pos, x);
}

std::unique_ptr<Parameter> ParameterNormal::clone() const {
  return std::make_unique<ParameterNormal>(*this);
}

bool ParameterNormal::measure(TerrainProbe& probe, const std::wstring& terrain, const float pos[2],
                              float& x) const {
  D3DXVECTOR3 normal(0.0f, 1.0f, 0.0f);
  if (!probe.normalAtMap(terrain, pos, normal)) {
    return false;
  }
  // Rounding can push a unit normal's y just past 1, where acos gives NaN. The absolute value
  // makes a downward normal count like its upward mirror; y = 0.5 gives 60 degrees.
  const float c = std::max(std::min(std::fabs(normal.y), 1.0f), 0.0f);
  x = std::acos(c) * kDegreesPerRadian;
  return true;
}

}  // namespace Zelvo
