#pragma once
// Blending and the colour write: the last step of every pixel. Shaded
// colours arrive as 0xAARRGGBB; the target may be any colour format.
//
// 32-bit targets (A8R8G8B8, X8R8G8B8) blend in 8-bit integers:
//   result = (src * srcFactor  OP  dst * dstFactor) / 255, rounded,
// saturated to 0..255, per channel, alpha included; X8R8G8B8 reads its
// missing alpha as 1 for the DESTALPHA factors. Other formats are read,
// blended in floats and written back in their own layout.
// COLORWRITEENABLE masks the channels written (COLORWRITEENABLE1-3 those
// of targets 1-3). Only target 0 receives colour unless a shading routine
// writes more outputs; float outputs reach float targets as floats.

#include <cstddef>
#include <cstdint>

#include <platform/d3d9/state/DrawCall.h>

namespace platform::d3d9 {

struct BlendFactors {
  DWORD source = D3DBLEND_ONE;
  DWORD dest = D3DBLEND_ZERO;
  DWORD op = D3DBLENDOP_ADD;
};

struct Blend {
  enum class Mode : std::uint8_t {
    Skip,        // nothing is written
    Replace,     // the colour replaces what is there
    SourceOver,  // SRCALPHA, INVSRCALPHA, ADD on a 32-bit target
    Integer,     // any other blend on a 32-bit target
    Float,       // anything on another format
  };

  Mode mode = Mode::Skip;
  SurfaceView target;
  bool enabled = false;
  BlendFactors color;
  BlendFactors alpha;  // the colour's own unless blended separately
  std::uint32_t blendFactor = 0xFFFFFFFF;
  std::uint32_t writeMask = 0xFFFFFFFF;  // channel bytes that are written
  bool targetHasAlpha = true;

  bool writesAll() const { return writeMask == 0xFFFFFFFFu; }
};

// The blend into render target `index` (0-3).
Blend prepareBlend(const DeviceState& state, const SurfaceView& target, std::size_t index = 0);

// Writes `count` colours to row y from x; live (null: all) says which.
void writeRun(const Blend& blend, int x, int y, int count, const std::uint32_t* colors,
              const std::uint8_t* live);
// The same for float colours, four per pixel (red, green, blue, alpha).
void writeRun(const Blend& blend, int x, int y, int count, const float* rgba,
              const std::uint8_t* live);

// One pixel of a 32-bit target blended by the integer rule above.
std::uint32_t blendInteger(const Blend& blend, std::uint32_t src, std::uint32_t dst);

}  // namespace platform::d3d9
