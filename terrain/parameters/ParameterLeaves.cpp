#include "terrain/parameters/ParameterLeaves.h"

#include <algorithm>
#include <cmath>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

ParameterStatic::ParameterStatic(const XMLNode& node) : Parameter(node) {
  readAttribute(node, L"VALUE", value_);
  readNumbers(node, L"VECTOR", axesOf(vector_), IfMissing::Keep);
}

float ParameterStatic::getValue(const float*) const {
  return inverted(value_);
}

D3DXVECTOR4 ParameterStatic::getVector(const float*) const {
  return inverted(vector_);
}

std::unique_ptr<Parameter> ParameterStatic::clone() const {
  return std::make_unique<ParameterStatic>(*this);
}

ParameterDist::ParameterDist(const XMLNode& node) : Parameter(node) {
  readNumbers(node, L"CENTER", center_, IfMissing::Keep);
  readNumbers(node, L"FALLOFF", falloff_, IfMissing::Keep);
  readNumbers(node, L"VALUE", value_, IfMissing::Keep);
}

ParameterDist::ParameterDist(const float center[2], const float falloff[2], const float value[2])
    : center_{center[0], center[1]}, falloff_{falloff[0], falloff[1]}, value_{value[0], value[1]} {}

float ParameterDist::getValue(const float pos[2]) const {
  const float du = center_[0] - pos[0];
  const float dv = center_[1] - pos[1];
  const float d = std::sqrt(du * du + dv * dv);
  // Equal falloffs divide by zero: an infinity of the right sign clamps to
  // the side the distance lies on, and exactly at the falloff (0 / 0) the
  // inner value holds, as for every distance beyond it.
  float s = (d - falloff_[1]) / (falloff_[0] - falloff_[1]);
  s = std::isnan(s) ? 1.0f : std::max(std::min(s, 1.0f), 0.0f);
  return inverted(value_[1] + (value_[0] - value_[1]) * s);
}

std::unique_ptr<Parameter> ParameterDist::clone() const {
  return std::make_unique<ParameterDist>(*this);
}

}  // namespace Zelvo
