#pragma once
// The shading routines of the 3D scene: lit meshes, shadow maps, water and
// reflections, the sky, the grid and clipmap terrain, trees, post effects,
// HDR and deferred lighting, and the images the objects draw for other
// passes (depth, distance, normals, mask). Each family lives in a file of its
// own and hands its routines to registerSceneRoutines
// (RegisterSceneRoutines.h), which adds them to the device's registry at
// start.
//
// All of them share one register map, so that an effect declares each
// parameter once with `: register(cN)` and both its vertex and its pixel
// routine find it there (the table and every family's own registers are in
// README.md). Matrices take four registers, one row each, and are applied
// to row vectors from the left; scalars sit in x; bools read 1 or 0.
//
// The helpers below are the arithmetic the families share: transforms,
// vectors of three floats, and the lighting of a surface point.

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <vector>

#include <platform/d3d9/rasterizer/ShadingRoutines.h>
#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {

// What the device's routine interface gives every family.
using platform::d3d9::kRoutineAlphaThreshold;
using platform::d3d9::kRoutineOutputs;
using platform::d3d9::kRoutineVertexConstants;
using platform::d3d9::kSpanChunk;
using platform::d3d9::RoutineDraw;
using platform::d3d9::RoutineOutputs;
using platform::d3d9::RoutinePixels;
using platform::d3d9::RoutinePositions;
using platform::d3d9::RoutineVertex;
using platform::d3d9::ShadingRoutine;

std::vector<ShadingRoutine> litRoutines();
std::vector<ShadingRoutine> streetRoutines();
std::vector<ShadingRoutine> shadowRoutines();
std::vector<ShadingRoutine> waterRoutines();
std::vector<ShadingRoutine> skyRoutines();
std::vector<ShadingRoutine> terrainRoutines();
std::vector<ShadingRoutine> treeRoutines();
std::vector<ShadingRoutine> postRoutines();
std::vector<ShadingRoutine> hdrRoutines();
std::vector<ShadingRoutine> deferredRoutines();
std::vector<ShadingRoutine> passImageRoutines();

// Registers every family reads (vertex and pixel constants alike).
namespace scene_registers {
constexpr int kWorldViewProjection = 0;  // g_WorldViewProjection, 4 rows
constexpr int kWorld = 4;                // g_World
constexpr int kWorldView = 8;            // g_WorldView
constexpr int kWorldTransposeInv = 12;   // g_WorldTransposeInv
constexpr int kProjector = 16;           // g_ViewToLightProj or g_TexProj
constexpr int kLightDir = 20;            // g_LightDir: towards the light
constexpr int kLightDiffuse = 21;        // g_LightDiffuse
constexpr int kLightAmbient = 22;        // g_LightAmbient
constexpr int kCameraPosWorld = 23;      // g_CameraPosWorld
constexpr int kTime = 24;                // g_time
constexpr int kMaterialColor = 25;       // g_materialcolor
constexpr int kMaskColor = 26;           // g_MaskColor
constexpr int kSpecExpon = 27;           // g_SpecExpon
constexpr int kKs = 28;                  // g_Ks
constexpr int kEmissive = 29;            // g_Emissive
constexpr int kBump = 30;                // g_Bump
constexpr int kUseDiffTextur = 31;       // g_useDiffTextur
constexpr int kFamily = 32;              // where each family's own registers start
// After every family's block:
constexpr int kFarDist = 41;  // g_fardist: fade in over x..y, out over z..w from the camera
constexpr int kKr = 42;       // g_Kr: how much a lit mesh mirrors g_CubeMap (0..1)
}  // namespace scene_registers

// Samplers of the lit families.
namespace scene_samplers {
constexpr int kDiffuse = 0;     // g_Textur
constexpr int kBump = 1;        // g_BumpTextur (normals as colours, 0.5 is 0)
constexpr int kShadow = 2;      // g_ShadowTexture
constexpr int kReflection = 3;  // g_ReflectionMap
constexpr int kRefraction = 4;  // g_RefractionMap
constexpr int kDepth = 5;       // g_DepthMap
constexpr int kCube = 6;        // g_CubeMap, g_Clouds
}  // namespace scene_samplers

using Vec4 = std::array<float, 4>;
using Float3 = std::array<float, 3>;

// v (x, y, z, w) times the matrix whose rows are the four registers at `m`.
inline Vec4 transformRow(const Vec4& v, const Vec4* m) {
  Vec4 out;
  for (std::size_t c = 0; c < 4; ++c) {
    out[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + v[3] * m[3][c];
  }
  return out;
}

// A point (w = 1) or a direction (w = 0) of three floats through `m`.
inline Vec4 transformPoint(const float* p, const Vec4* m) {
  return transformRow({p[0], p[1], p[2], 1.0f}, m);
}
inline Float3 transformDirection(const float* d, const Vec4* m) {
  const Vec4 out = transformRow({d[0], d[1], d[2], 0.0f}, m);
  return {out[0], out[1], out[2]};
}

inline float dot3(const Float3& a, const Float3& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Unit length; a zero vector stays zero.
inline Float3 normalised(const Float3& v) {
  const float length = std::sqrt(dot3(v, v));
  if (!(length > 0.0f)) {
    return {0.0f, 0.0f, 0.0f};
  }
  return {v[0] / length, v[1] / length, v[2] / length};
}

inline float saturate(float x) {
  return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;  // NaN gives 0
}

inline float mix(float a, float b, float t) {
  return a + (b - a) * t;
}

// Writes three consecutive varyings.
inline void putFloat3(float* out, const Float3& v) {
  out[0] = v[0];
  out[1] = v[1];
  out[2] = v[2];
}

// The light of the scene and the material, read once per draw
// (prepareSceneLight).
struct SceneLight {
  Float3 toLight{};  // unit
  Vec4 diffuse{};
  Vec4 ambient{};
  Float3 camera{};
  Vec4 material{};
  Vec4 mask{};
  float specularPower = 0.0f;
  float specularAmount = 0.0f;
  float emissive = 0.0f;
  Vec4 farDist{};  // g_fardist
  // The cosine of the normal with the half vector below which a highlight
  // is fainter than kFaintestHighlight: kFaintestHighlight^(1 / power).
  float faintestHalfway = 0.0f;
  // The power when it is a whole number up to kLargestWholePower, which
  // runs of pixels raise to by multiplying; -1 for any other power.
  int wholePower = -1;

  // Highlights fainter than this (before the light's colour) are left out
  // of runs of pixels (lightRun): far below what a colour channel shows.
  static constexpr float kFaintestHighlight = 1.0f / 4096.0f;
  static constexpr int kLargestWholePower = 256;

  static SceneLight read(const Vec4* constants);

  // The lit colour of a surface point with unit normal `n` at world
  // position `p` whose base colour (texture times material) is `base`;
  // `shadow` 1 fully lit, 0 in shadow (direct light only). Red, green,
  // blue, alpha to `out`, alpha the base's times the mask's.
  void shade(const Float3& n, const Float3& p, const float* base, float shadow, float* out) const;
};

// The prepare step (ShadingRoutine::prepare) of the routines that light by
// the scene's light: SceneLight::read of the draw's constants, which their
// pixel parts take as pixels.prepared<SceneLight>().
void prepareSceneLight(const Vec4* constants, RoutineDraw& draw);

// The varyings of a lit surface, which the shadow and water families
// extend: the world normal, the world position, texture coordinate set 0.
namespace lit_varyings {
constexpr int kNormal = 0;
constexpr int kWorld = 3;
constexpr int kUv = 6;
constexpr int kCount = 8;
// A bumped surface's after them: the world tangent and binormal.
constexpr int kTangent = kCount;
constexpr int kBinormal = kTangent + 3;
constexpr int kBumpCount = kBinormal + 3;
}  // namespace lit_varyings

// The vertex part of a lit surface: clip position by
// g_WorldViewProjection, the rest as lit_varyings says.
void litVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out);
// The same with the tangent frame of a bumped surface (kBumpCount varyings).
void litBumpVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out);
// The registers both read: g_WorldViewProjection, g_World and
// g_WorldTransposeInv (ShadingRoutine::vertexConstants).
std::bitset<kRoutineVertexConstants> litVertexConstants();

// Directions of a run of pixels (at most kSpanChunk), one array per axis so
// that loops over them become vector code.
struct RunDirections {
  float x[kSpanChunk];
  float y[kSpanChunk];
  float z[kSpanChunk];

  Float3 at(int i) const { return {x[i], y[i], z[i]}; }
  void put(int i, const Float3& d) {
    x[i] = d[0];
    y[i] = d[1];
    z[i] = d[2];
  }
};

// Per run of pixels: unit normals from the varyings k to k + 2, for the
// run's wholeCount() pixels.
void interpolatedNormals(const RoutinePixels& pixels, int k, RunDirections& normals);
// Per run of pixels: unit world normals of a bumped surface (varyings as
// litBumpVertex writes them), the normal map's texel (0..1 per channel on
// sampler kBump) a tangent-space direction whose x and y g_Bump scales.
void bumpedNormals(const RoutinePixels& pixels, RunDirections& normals);
// Whether the surface reads its diffuse texture (g_useDiffTextur set);
// without it every base colour is g_materialcolor.
inline bool readsDiffuseTexture(const Vec4* constants) {
  return constants[scene_registers::kUseDiffTextur][0] != 0.0f;
}
// Base colours, four floats per pixel: the diffuse sampler at the varyings
// uv, uv + 1 where g_useDiffTextur is set, times g_materialcolor.
void baseColours(const RoutinePixels& pixels, int uv, const SceneLight& light, float* rgba);
// Lights the run (SceneLight::shade) to `out` with the world positions in
// the varyings world to world + 2 and `normals` as interpolatedNormals
// fills them (for wholeCount() pixels); `base` as baseColours fills it, or
// null for the material colour at every pixel (an untextured surface);
// `shadow` null: fully lit. With `fade`
// the alpha is faded as fadeByDistance does, in the same pass, which has
// the distances at hand.
void lightRun(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
              int world, const float* base, const float* shadow, bool fade, float* out);

// lightRun to one 32-bit colour a pixel (0xAARRGGBB) in `colors`, each the
// word the device converts lightRun's floats to (RoutineOutputs::colors).
void lightRunColors(const RoutinePixels& pixels, const SceneLight& light,
                    const RunDirections& normals, int world, const float* base, const float* shadow,
                    bool fade, std::uint32_t* colors);

// Mirrors the cube map on sampler kCube (g_CubeMap) in the run `out` lit:
// colour x (1 - g_Kr) + the cube in the reflected view direction x g_Kr x
// the mask colour. Nothing without g_Kr or a texture on the sampler.
void reflectCube(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
                 int world, float* out);

// How much of a surface shows at distances d[i] from the camera by
// g_fardist (near start, near end, far start, far end): nothing before the
// near start, rising to all at the near end, falling from the far start to
// nothing at the far end. Ends that coincide cut sharply; a far end of 0
// or less (the register unset) fades nothing far away. To fades[i].
void distanceFades(const Vec4& farDist, const float* d, int count, float* fades);
// The alpha of a run (four floats per pixel in `out`) times distanceFades
// of its world positions in the varyings world to world + 2.
void fadeByDistance(const RoutinePixels& pixels, const SceneLight& light, int world, float* out);

// Percentage-closer filtering of a shadow map: taps x taps samples one
// texel apart around each pixel's place. `sample(ox, oy, texels)` fetches
// the run's texels at (ox, oy) texels from each place, four floats a
// pixel; `litBy(i, texel)` answers how lit pixel i is by one (0..1). The
// mean goes to `lit`.
template <class Sample, class LitBy>
void averageShadowTaps(int count, int taps, const Sample& sample, const LitBy& litBy, float* lit) {
  std::fill(lit, lit + count, 0.0f);
  float texels[4 * kSpanChunk];
  const float first = -0.5f * static_cast<float>(taps - 1);
  for (int ty = 0; ty < taps; ++ty) {
    for (int tx = 0; tx < taps; ++tx) {
      sample(first + static_cast<float>(tx), first + static_cast<float>(ty), texels);
      for (int i = 0; i < count; ++i) {
        lit[i] += litBy(i, texels[4 * i]);
      }
    }
  }
  const float share = 1.0f / static_cast<float>(taps * taps);
  for (int i = 0; i < count; ++i) {
    lit[i] *= share;
  }
}

// One texel of the 2D map on a sampler in texture coordinates: 0 across a
// map without a size.
struct MapTexel {
  float du = 0.0f;
  float dv = 0.0f;
  bool sized = false;
};
inline MapTexel mapTexel(const RoutinePixels& pixels, int s) {
  int width = 0;
  int height = 0;
  pixels.textureSize(s, width, height);
  MapTexel texel;
  texel.du = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
  texel.dv = height > 0 ? 1.0f / static_cast<float>(height) : 0.0f;
  texel.sized = width > 0 && height > 0;
  return texel;
}

// averageShadowTaps over the 2D map on sampler `s`, around each pixel's
// place (u[i], v[i]) in it.
template <class LitBy>
void averageMapShadowTaps(const RoutinePixels& pixels, int s, int taps, const float* u,
                          const float* v, const LitBy& litBy, float* lit) {
  const int count = pixels.count();
  const MapTexel texel = mapTexel(pixels, s);
  const auto sample = [&](float ox, float oy, float* texels) {
    float tapU[kSpanChunk];
    float tapV[kSpanChunk];
    for (int i = 0; i < count; ++i) {
      tapU[i] = u[i] + ox * texel.du;
      tapV[i] = v[i] + oy * texel.dv;
    }
    pixels.sampleFloatsAt(s, count, tapU, tapV, 0.0f, texels);
  };
  averageShadowTaps(count, taps, sample, litBy, lit);
}

}  // namespace Zelvo::shading
