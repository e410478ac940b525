#pragma once
// What the clipmap tests share: a height parameter with detail at every
// scale, and the pipeline tests' device.

#include <cmath>
#include <memory>

#include <terrain/parameters/Parameter.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace clipmap_test {

// Waves over the map square, different along u and v, so that a texel
// read from the wrong place shows.
class WaveParameter : public Zelvo::Parameter {
 public:
  float getValue(const float pos[2]) const override {
    return std::sin(11.0f * pos[0]) * std::cos(7.0f * pos[1]) + 0.25f * pos[0];
  }
  std::unique_ptr<Zelvo::Parameter> clone() const override {
    return std::make_unique<WaveParameter>(*this);
  }
};

// A plane: height a u + b v + c.
class PlaneParameter : public Zelvo::Parameter {
 public:
  PlaneParameter(float a, float b, float c) : a_(a), b_(b), c_(c) {}
  float getValue(const float pos[2]) const override { return a_ * pos[0] + b_ * pos[1] + c_; }
  std::unique_ptr<Zelvo::Parameter> clone() const override {
    return std::make_unique<PlaneParameter>(*this);
  }

 private:
  float a_;
  float b_;
  float c_;
};

using ClipmapTest = pipeline_test::PipelineTest;

}  // namespace clipmap_test
