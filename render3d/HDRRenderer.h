#pragma once
// The HDR settings of the pipeline and its mode bits: "FORWARD" 1,
// "DEFERRED" 2, "POST" 4 choose which renderers keep float targets. The
// render manager forwards every mode change to the other renderers.
//
// The mode holds only while HDR is requested (the console's "RP_HDR"):
// without a request a mode is announced and falls back to 0. The HDR
// buffers, the "HDR_RENDERING" keys and the glare presets are not built
// yet; the settings are kept for them.

#include <cstdint>
#include <string>

#include <core/sigslot.h>

namespace Zelvo {

class HDRRenderer : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  HDRRenderer() = default;
  HDRRenderer(const HDRRenderer&) = delete;
  HDRRenderer& operator=(const HDRRenderer&) = delete;

  // The process-wide requested mode; only the render manager writes it.
  static std::uint32_t requestedHDRMode;

  // Emits modeChanged when the bits change; answers true.
  bool setMode(const std::uint32_t& bits);
  std::uint32_t getMode() const { return mode; }

  void setToneMapping(const int& value) { toneMapping = value; }
  void setBlueShift(const bool& value) { blueShift = value; }
  void setMiddleGray(const float& value) { middleGray = value; }
  void setBloomStarScale(const float& bloom, const float& star);
  void setGlareType(std::int32_t value) { glareType = value; }
  void setMinMaxLuminance(const float& minimum, const float& maximum);
  void setBrightPassParams(const float& threshold, const float& offset);

  int getToneMapping() const { return toneMapping; }
  bool getBlueShift() const { return blueShift; }
  float getMiddleGray() const { return middleGray; }
  float getBloomScale() const { return bloomScale; }
  float getStarScale() const { return starScale; }
  std::int32_t getGlareType() const { return glareType; }

  sigslot::signal1<const std::uint32_t&> modeChanged;

 private:
  std::uint32_t mode = 0;
  int toneMapping = 1;
  bool blueShift = false;
  float middleGray = 0.18f;
  float bloomScale = 1.0f;
  float starScale = 0.5f;
  std::int32_t glareType = 0;
  float minLuminance = 0.0f;
  float maxLuminance = 1.0f;
  float brightPassThreshold = 0.8f;
  float brightPassOffset = 10.0f;
};

}  // namespace Zelvo
