#pragma once
// "MAP": weights read from the channels of an image over the map square.
// The scalar is the mean of the chosen channels ("CHANNEL": A, R, G, B; an
// item named twice counts twice but adds once); the vector maps each of
// (r, g, b, a) to VEC_OFFSET + VEC_FAKTOR x channel, so that a normal
// image's colours 0..1 become -1..1. "INTERPOLATION" picks the filter:
// "POINT" the nearest texel, "LINEAR" bilinear, "CATMULL" bicubic.
//
// The image is a "TEXTUR2D" of the node's own "TEXTUREN" definitions named
// by "TEXTUR", or, for the clipmap's side file, an image file. A map
// without an image (a name that is not defined, a file that will not load,
// no device) or without channels gives 0 everywhere (1 inverted) and says
// so in the log once. Clones share the image.

#include <cstdint>
#include <memory>
#include <string>

#include <platform/d3dx9/D3DXColor.h>
#include <terrain/parameters/Parameter.h>

namespace Zelvo {

class MapImage;
struct ParameterContext;
struct TextureContext;

class ParameterMap : public Parameter {
 public:
  // Channel bits.
  static constexpr std::uint32_t kAlpha = 0x1;
  static constexpr std::uint32_t kRed = 0x2;
  static constexpr std::uint32_t kGreen = 0x4;
  static constexpr std::uint32_t kBlue = 0x8;

  ParameterMap(const XMLNode& node, const ParameterContext& context);
  // The image file `path` (found through the default search order), every
  // channel, nearest texel.
  ParameterMap(const std::wstring& path, const TextureContext& context);

  void setVecFaktor(const float& factor) { vecFaktor_ = factor; }
  void setVecOffset(const float& offset) { vecOffset_ = offset; }
  // The channels of `mask`, each counted once.
  void setChannels(const std::uint32_t& mask);

  float getValue(const float pos[2]) const override;
  D3DXVECTOR4 getVector(const float pos[2]) const override;
  std::unique_ptr<Parameter> clone() const override;

  bool isLoaded() const { return image_ != nullptr; }

 private:
  ParameterMap(const ParameterMap&) = default;

  void readChannels(const XMLNode& node);
  void addChannel(const std::wstring& letter);
  void readInterpolation(const XMLNode& node);
  void readImage(const XMLNode& node, const ParameterContext& context);
  bool sample(D3DXCOLOR& out, const float pos[2]) const;

  std::shared_ptr<const MapImage> image_;
  std::uint32_t channelMask_ = kAlpha | kRed | kGreen | kBlue;
  std::uint32_t channelCount_ = 4;
  int interpolation_ = 0;
  float vecFaktor_ = 2.0f;
  float vecOffset_ = -1.0f;
};

}  // namespace Zelvo
