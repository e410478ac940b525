#pragma once
// One HDR picture drawn with the HDR effect's routines into the work
// textures: the scene made a quarter, its mean luminance (the mean of the
// logarithms, 64 x 64 down to 1 x 1), the adapted luminance moved towards
// it, the bright pass, the star source (blurred), the bloom (a half again,
// blurred across and down), the star streaks of the glare preset merged
// into one, and the tone-mapped picture with bloom and star in the scene
// texture.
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

class HDRPasses {
 public:
  HDRPasses(IDirect3DDevice9* device, ID3DXEffect* effect, HDRBuffers& buffers);

  // `source` is the scene in floats at the render size; `adaptation` the
  // share of the way (0..1) the adapted luminance moves in this picture.
  // The device's first render target and depth buffer are as before.
  void draw(IDirect3DTexture9* source, const HDRSettings& settings, const GlareDefinition& glare,
            float adaptation);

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
  void star(const GlareDefinition& glare);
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
