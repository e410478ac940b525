#pragma once
// "PERLIN": fractal value noise over the map, scaled by "SCALE", with
// "PERSISTANCE", "ANZAHL" octaves and "SEED" (without one, the millisecond
// clock at construction, so unseeded leaves made at different times differ).

#include <cstdint>

#include <terrain/parameters/Parameter.h>

namespace Zelvo {

class ParameterPerlin : public Parameter {
 public:
  explicit ParameterPerlin(const XMLNode& node);
  float getValue(const float pos[2]) const override;
  std::unique_ptr<Parameter> clone() const override;

 private:
  double persistence_ = 0.5;
  std::int32_t octaves_ = 3;
  std::int32_t seed_;
  float scale_[2] = {1.0f, 1.0f};
};

}  // namespace Zelvo
