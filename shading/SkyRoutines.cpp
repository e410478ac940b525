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
// Just under 2^(-126 / 64): a cosine below it gives a glow under the least
// normal float.
constexpr float kSkyFaintestFacing = 0.2554f;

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

// The sun's glow in each direction of the run: g_SunStrength times the
// cosine to the sun to the power kSkySunFocus. Below kSkyFaintestFacing that
// power is under the least normal float, too faint for any target: 0.
void sunGlows(const RunDirections& directions, const SceneLight& light, float sun, int count,
              float* glow) {
  for (int i = 0; i < count; ++i) {
    const float facing = std::max(dot3(directions.at(i), light.toLight), 0.0f);
    glow[i] = sun * (facing > kSkyFaintestFacing ? std::pow(facing, kSkySunFocus) : 0.0f);
  }
}

// The clouds' cover in each direction of the run: the cloud cube map's red
// in the direction turned about the vertical, less the offset, times the
// density, at most 1, times the cloud colour's alpha.
void cloudCovers(const RoutinePixels& pixels, const RunDirections& directions, int count,
                 float* cover) {
  using namespace sky_registers;
  const Vec4* constants = pixels.constants();
  const float turn = constants[kCloudRotation][0];
  const float c = std::cos(turn);
  const float s = std::sin(turn);
  RunDirections turned;
  for (int i = 0; i < count; ++i) {
    turned.x[i] = c * directions.x[i] + s * directions.z[i];
    turned.y[i] = directions.y[i];
    turned.z[i] = -s * directions.x[i] + c * directions.z[i];
  }
  float clouds[4 * kSpanChunk];
  pixels.sampleCube(scene_samplers::kCube, count, turned.x, turned.y, turned.z, 0.0f, clouds);
  const float density = constants[kCloudDensityOffset][0];
  const float offset = constants[kCloudDensityOffset][1];
  const float most = constants[kCloudColor][3];
  for (int i = 0; i < count; ++i) {
    cover[i] = saturate((clouds[4 * i] - offset) * density) * most;
  }
}

// Each element reads only what it shows: the sun no cube map, the clouds
// theirs, the background its own.
void skyPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace sky_registers;
  const Vec4* constants = pixels.constants();
  const SceneLight& light = pixels.prepared<SceneLight>();
  const int count = pixels.count();
  RunDirections directions;
  interpolatedNormals(pixels, kSkyDirection, directions);
  const auto element = static_cast<int>(constants[kSkyType][0]);
  const Vec4& cloud = constants[kCloudColor];
  float* o = out[0];
  float glow[kSpanChunk];
  float cover[kSpanChunk];
  switch (element) {
    case kElementSun:
      sunGlows(directions, light, constants[kSunStrength][0], count, glow);
      for (int i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
          o[4 * i + static_cast<int>(k)] = light.diffuse[k] * glow[i];
        }
        o[4 * i + 3] = saturate(glow[i]);
      }
      return;
    case kElementClouds:
      cloudCovers(pixels, directions, count, cover);
      for (int i = 0; i < count; ++i) {
        for (std::size_t k = 0; k < 3; ++k) {
          o[4 * i + static_cast<int>(k)] = cloud[k];
        }
        o[4 * i + 3] = cover[i];
      }
      return;
    case kElementBackground:
      pixels.sampleCube(kSkyBackground, count, directions.x, directions.y, directions.z, 0.0f, o);
      for (int i = 0; i < count; ++i) {
        o[4 * i + 3] = 1.0f;
      }
      return;
    default:
      break;
  }
  pixels.sampleCube(kSkyBackground, count, directions.x, directions.y, directions.z, 0.0f, o);
  sunGlows(directions, light, constants[kSunStrength][0], count, glow);
  cloudCovers(pixels, directions, count, cover);
  for (int i = 0; i < count; ++i) {
    for (std::size_t k = 0; k < 3; ++k) {
      float& back = o[4 * i + static_cast<int>(k)];
      back = mix(back + light.diffuse[k] * glow[i], cloud[k], cover[i]);
    }
    o[4 * i + 3] = 1.0f;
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
