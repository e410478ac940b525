#pragma once
// The leaves of weight trees that need no more than a formula.

#include <terrain/parameters/Parameter.h>

namespace Zelvo {

// "STATIC" (and every unknown TYPE): "VALUE" as the scalar, "VECTOR" as the
// vector, independent of each other.
class ParameterStatic : public Parameter {
 public:
  explicit ParameterStatic(const XMLNode& node);
  float getValue(const float pos[2]) const override;
  D3DXVECTOR4 getVector(const float pos[2]) const override;
  std::unique_ptr<Parameter> clone() const override;

 private:
  float value_ = 1.0f;
  D3DXVECTOR4 vector_{0.0f, 0.0f, 0.0f, 0.0f};
};

// "DIST": value[0] within falloff[0] of the centre, value[1] from falloff[1]
// on, linear between.
class ParameterDist : public Parameter {
 public:
  explicit ParameterDist(const XMLNode& node);
  ParameterDist(const float center[2], const float falloff[2], const float value[2]);
  float getValue(const float pos[2]) const override;
  std::unique_ptr<Parameter> clone() const override;

 private:
  float center_[2] = {0.5f, 0.5f};
  float falloff_[2] = {0.0f, 0.5f};
  float value_[2] = {0.0f, 0.0f};
};

}  // namespace Zelvo
