#pragma once
// One HDR picture drawn with the HDR effect's routines into the work
// textures: the scene made a quarter, its mean luminance (the mean of the
// logarithms, 64 x 64 down to 1 x 1), the adapted luminance moved towards
// it, the bright pass, the star source (blurred), the bloom (a half again,
// blurred across and down), the star streaks of the glare preset merged
// into one, the after-image the bloom leaves, the ghosts of the bloom
// source, and the tone-mapped picture with bloom, star, ghosts and
// after-image in the scene texture. The glare preset's glare luminance
// scales the bloom, star, ghosts and after-image added there.
//
// The glare preset's chromatic aberration lets red reach further and blue
// less far than the step asks, in every pass of every streak and in the
// ghosts (kHDRDispersion in HDRPasses.cpp); its ghost distortion bends the
// ghosts towards the edges.
//
// The effect has one technique per routine, named after it, and declares
// the routines' parameters: textures "g_HdrTexture0" to "g_HdrTexture7" on
// samplers 0-7 (linear, clamped) and the numbers at their registers
// (platform/d3d9/README.md).

#include <initializer_list>

#include <platform/d3d9/D3D9.h>

class ID3DXEffect;

namespace Zelvo {

class HDRBuffers;
struct HDRTarget;
struct HDRSettings;
struct GlareDefinition;

// What changes from one picture to the next.
struct HDRFrame {
  // The share of the way (0..1) the adapted luminance moves.
  float adaptation = 1.0f;
  // The share (0..1) of the last after-image that stays.
  float afterImageKept = 0.0f;
  // The star's turn in radians, added to the angles of its streaks.
  float starTurn = 0.0f;
};

class HDRPasses {
 public:
  HDRPasses(IDirect3DDevice9* device, ID3DXEffect* effect, HDRBuffers& buffers);

  // `source` is the scene in floats at the render size. The device's first
  // render target and depth buffer are as before.
  void draw(IDirect3DTexture9* source, const HDRSettings& settings, const GlareDefinition& glare,
            const HDRFrame& frame);

 private:
  // The part of a texture that a pass reads.
  struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
  };
  static UvRect insideBorder(const HDRTarget& target);

  void measureLuminance(IDirect3DTexture9* source, float adaptation);
  void bloom(float luminance);
  void star(const GlareDefinition& glare, float turn);
  void afterImage(const GlareDefinition& glare, float kept);
  // False, drawing nothing, when the preset has no ghosts.
  bool ghosts(const GlareDefinition& glare);
  // Draws `technique` into the target (within its border when `bordered`)
  // reading `uv` of the textures on samplers 0, 1, ...
  void pass(const char* technique, const HDRTarget& target, bool bordered, const UvRect& uv,
            std::initializer_list<IDirect3DTexture9*> textures);
  void setStep(float x, float y);
  void setScale(float factor, float count);

  IDirect3DDevice9* device;
  ID3DXEffect* effect;
  HDRBuffers& buffers;
};

}  // namespace Zelvo
