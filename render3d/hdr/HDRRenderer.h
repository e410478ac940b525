#pragma once
// The HDR renderer: its settings, its work textures and the HDR picture.
//
// Mode bits: "FORWARD" 1, "DEFERRED" 2, "POST" 4 choose which renderers keep
// float targets; the render manager forwards every change (modeChanged) to
// the others. The bits and the textures hold only while HDR is requested
// (`requestedHDRMode`, the console's "RP_HDR"): without a request a mode is
// announced and falls back to 0, and nothing is made.
//
// The textures (HDRBuffers.h) follow the device: made when the device
// exists (or is created), let go of on its loss, made again on its reset
// and on a change of the render size, in each case only while "INIT_HDR"
// (or a mode) asked for them; otherwise these events switch HDR off.
//
// "HDR_RENDERING" keys, all optional, read in this order: "HDR_EFFECT" (the
// effect's name), "TONEMAPPING", "HDR_MODE" (words "1"/"F"/"FORWARD",
// "2"/"D"/"DEFERRED", "3"/"P"/"POST", "ALL"; a mode makes the textures),
// "INIT_HDR", "BLUESHIFT", "BLOOM_SCALE", "STAR_SCALE", "MIDDLE_GRAY",
// "LUMINANCE" (min max), "BRIGHT_PASS" (threshold offset), "GLARE_TYPE".
// A number that does not read, or reads as infinite, is logged and the
// value kept; an unknown mode word is logged and adds nothing.

#include <cstdint>
#include <string>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3d9/D3D9.h>
#include <render3d/hdr/GlareDefinition.h>
#include <render3d/hdr/HDRBuffers.h>
#include <render3d/hdr/HDRSettings.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class Camera;
class D3DInterface;
class Effect;
class XMLNode;

class HDRRenderer : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  static constexpr std::uint32_t HDR_FORWARD = 1;
  static constexpr std::uint32_t HDR_DEFERRED = 2;
  static constexpr std::uint32_t HDR_POSTEFFECTS = 4;

  // The context comes from the render manager, with its services.
  explicit HDRRenderer(const RenderContext& context);
  ~HDRRenderer() override;
  HDRRenderer(const HDRRenderer&) = delete;
  HDRRenderer& operator=(const HDRRenderer&) = delete;

  // The process-wide requested mode; only the render manager writes it.
  static std::uint32_t requestedHDRMode;

  void configure(const XMLNode& node);

  // Emits modeChanged when the bits change, then makes the textures for a
  // mode (or lets them go for 0); answers true.
  bool setMode(const std::uint32_t& bits);
  std::uint32_t getMode() const { return mode; }

  // With false: lets go of the textures and sets the mode 0. With true:
  // (re)makes them while HDR is requested, takes the glare preset and sets
  // the mode kept before; false when not requested or the device refuses.
  bool createBuffers(const bool& create);
  void releaseBuffers();

  void setToneMapping(const int& value) { settings.toneMapping = value; }
  void setBlueShift(const bool& value) { settings.blueShift = value; }
  void setMiddleGray(const float& value) { settings.middleGray = value; }
  void setBloomStarScale(const float& bloom, const float& star);
  // 0 to 11 also takes that glare preset; other values only are kept.
  void setGlareType(std::int32_t value);
  void setMinMaxLuminance(const float& minimum, const float& maximum);
  void setBrightPassParams(const float& threshold, const float& offset);

  // Writes the dumped textures into `folder` (made first; when it cannot be
  // made, also because it exists, nothing is written), or into the working
  // folder for an empty name.
  void saveAll(const std::wstring& folder);

  // Draws the HDR picture of `source` (the scene in floats at the render
  // size) into the scene texture and copies it to `target` when there is
  // one. The adapted luminance moves towards the picture's as an eye does
  // in `elapsedSeconds`, and the after-image fades: the glare preset's
  // after-image ratio is the share kept per 1/30 s. The first picture after
  // the textures were made is adapted at once and its after-image is the
  // light it sees. A star whose definition turns (`rotation`) turns with
  // the view of `camera`: by its heading plus its pitch. False, drawing
  // nothing, without textures or effect.
  bool render(IDirect3DTexture9* source, IDirect3DSurface9* target, float elapsedSeconds,
              const Camera* camera = nullptr);

  const HDRSettings& getSettings() const { return settings; }
  const GlareDefinition& getGlareDefinition() const { return glareDefinition; }
  std::int32_t getGlareType() const { return settings.glareType; }
  bool isInitHDR() const { return initHDR; }
  Effect* getEffect() const { return hdrEffect.get(); }
  bool hasBuffers() const { return buffers.exist(); }
  const HDRBuffers& getBuffers() const { return buffers; }

  sigslot::signal1<const std::uint32_t&> modeChanged;

 private:
  void createOnDeviceEvent();
  void onRenderSizeChanged(RenderServices& services);
  void setEffect(const std::wstring& name);
  void takeGlarePreset();

  RenderContext context;
  HDRBuffers buffers;
  GlareDefinition glareDefinition;
  HDRSettings settings;
  std::uint32_t mode = 0;
  bool initHDR = false;
  bool adaptedOnce = false;
  Retained<Effect> hdrEffect;
  D3DInterface* device;  // the context's device
};

}  // namespace Zelvo
