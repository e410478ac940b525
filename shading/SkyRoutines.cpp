// The sky: "Sky" draws a dome or box around the camera on the far plane,
// one element of the sky by g_Type:
//  0 the sun: its glow around g_LightDir (g_LightDiffuse times
//    g_SunStrength), with the glow as alpha (at most 1), to be blended
//    over what lies behind;
//  1 a cloud layer: g_CloudColor with the clouds' cover as alpha: the red
//    of the cloud cube map in the view direction turned about the
//    vertical by g_cloudrotation (radians), less g_clouddensityoffset.y,
//    times g_clouddensityoffset.x, times the colour's alpha;
//  2 the background: the background cube map in the view direction,
//    opaque.
// Any other type draws all three at once, opaque: the background, the
// glow over it and the clouds over both.

#include <algorithm>
#include <cmath>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
namespace {

namespace sky_registers {
constexpr int kSunStrength = scene_registers::kFamily;  // g_SunStrength
constexpr int kCloudRotation = kSunStrength + 1;        // g_cloudrotation
constexpr int kCloudDensityOffset = kSunStrength + 2;   // g_clouddensityoffset
constexpr int kCloudColor = kSunStrength + 3;           // g_CloudColor
constexpr int kSkyType = kSunStrength + 4;              // g_Type
}  // namespace sky_registers

enum SkyElement { kElementSun = 0, kElementClouds = 1, kElementBackground = 2 };

constexpr int kSkyBackground = 0;  // sampler g_Background
// Depth of the sky in the far plane's units: just inside it, so that it
// is not clipped away.
constexpr float kSkyDepth = 0.99999f;
// How tight the sun's glow is (a power of the cosine).
constexpr float kSkySunFocus = 64.0f;

constexpr int kSkyDirection = 0;  // world direction from the camera
constexpr int kSkyVaryings = 3;

void skyVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  using namespace scene_registers;
  Vec4 clip = transformPoint(in.position, constants + kWorldViewProjection);
  clip[2] = clip[3] * kSkyDepth;
  std::copy(clip.begin(), clip.end(), position);
  const Vec4 world = transformPoint(in.position, constants + kWorld);
  const Vec4& camera = constants[kCameraPosWorld];
  putFloat3(out + kSkyDirection,
            {world[0] - camera[0], world[1] - camera[1], world[2] - camera[2]});
}

void skyPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace sky_registers;
  const Vec4* constants = pixels.constants();
  const SceneLight& light = pixels.prepared<SceneLight>();
  const int count = pixels.count();
  RunDirections directions;
  interpolatedNormals(pixels, kSkyDirection, directions);
  float background[4 * kSpanChunk];
  pixels.sampleCube(kSkyBackground, count, directions.x, directions.y, directions.z, 0.0f,
                    background);
  const float turn = constants[kCloudRotation][0];
  const float c = std::cos(turn);
  const float s = std::sin(turn);
  float x[kSpanChunk];
  float y[kSpanChunk];
  float z[kSpanChunk];
  for (int i = 0; i < count; ++i) {
    x[i] = c * directions.x[i] + s * directions.z[i];
    y[i] = directions.y[i];
    z[i] = -s * directions.x[i] + c * directions.z[i];
  }
  float clouds[4 * kSpanChunk];
  pixels.sampleCube(scene_samplers::kCube, count, x, y, z, 0.0f, clouds);
  const float density = constants[kCloudDensityOffset][0];
  const float offset = constants[kCloudDensityOffset][1];
  const Vec4& cloud = constants[kCloudColor];
  const float sun = constants[kSunStrength][0];
  const auto element = static_cast<int>(constants[kSkyType][0]);
  for (int i = 0; i < count; ++i) {
    const float facing = std::max(dot3(directions.at(i), light.toLight), 0.0f);
    const float glow = sun * std::pow(facing, kSkySunFocus);
    const float cover = saturate((clouds[4 * i] - offset) * density) * cloud[3];
    float* o = out[0] + 4 * i;
    for (std::size_t k = 0; k < 3; ++k) {
      const float back = background[4 * i + static_cast<int>(k)];
      switch (element) {
        case kElementSun:
          o[k] = light.diffuse[k] * glow;
          break;
        case kElementClouds:
          o[k] = cloud[k];
          break;
        case kElementBackground:
          o[k] = back;
          break;
        default:
          o[k] = mix(back + light.diffuse[k] * glow, cloud[k], cover);
      }
    }
    o[3] = element == kElementSun ? saturate(glow) : element == kElementClouds ? cover : 1.0f;
  }
}

ShadingRoutine skyRoutine() {
  ShadingRoutine r;
  r.name = "Sky";
  r.positions = RoutinePositions::Clip;
  r.varyings = kSkyVaryings;
  r.samplers = (1u << kSkyBackground) | (1u << scene_samplers::kCube);
  r.vertex = skyVertex;
  r.outputs = 1;
  r.prepare = prepareSceneLight;
  r.shade = skyPixels;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> skyRoutines() {
  return {skyRoutine()};
}

}  // namespace Zelvo::shading
