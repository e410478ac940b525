#pragma once
// The leaves that weigh a terrain's shape at a map position, found anew by
// the name "HEIGHTMAP" at every call through the context's terrain lookup
// (TerrainProbe): "HEIGHT" its height,
// "NORMAL" its slope in degrees (0 flat, 90 vertical). The weight is 0 on
// and outside the open band (MIN, MAX) and where there is no terrain; inside
// it rises linearly over "TRANSITION" from each edge, the lower one first,
// to 1.

#include <string>

#include <terrain/parameters/Parameter.h>

namespace Zelvo {

class TerrainProbe;
struct ParameterContext;

class ParameterBand : public Parameter {
 public:
  float getValue(const float pos[2]) const override;

 protected:
  ParameterBand(const XMLNode& node, const ParameterContext& context);
  ParameterBand(const ParameterBand&) = default;

  // What the band weighs at `pos` on `terrain`; false without a terrain.
  virtual bool measure(TerrainProbe& probe, const std::wstring& terrain, const float pos[2],
                       float& x) const = 0;

 private:
  float weigh(float x) const;

  float minimum_ = 0.0f;
  float maximum_ = 90.0f;
  float transition_ = 0.0f;
  std::wstring heightMapName_;
  TerrainProbe& terrains_;
};

class ParameterHeight : public ParameterBand {
 public:
  ParameterHeight(const XMLNode& node, const ParameterContext& context)
      : ParameterBand(node, context) {}
  std::unique_ptr<Parameter> clone() const override;

 protected:
  bool measure(TerrainProbe& probe, const std::wstring& terrain, const float pos[2],
               float& x) const override;
};

class ParameterNormal : public ParameterBand {
 public:
  ParameterNormal(const XMLNode& node, const ParameterContext& context)
      : ParameterBand(node, context) {}
  std::unique_ptr<Parameter> clone() const override;

 protected:
  bool measure(TerrainProbe& probe, const std::wstring& terrain, const float pos[2],
               float& x) const override;
};

}  // namespace Zelvo
