// The lighting the scene routines share: one directional light with its
// diffuse colour, an ambient colour, a material colour, a Blinn-Phong
// highlight and the mask colour over all.

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <limits>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/kernels/FloatColors.h>
#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/sampling/Sampler.h>

// The run loops in three builds: for AVX-512 (sixteen pixels at once), AVX2
// (eight) and any x86-64. Each run takes the build of the instruction set
// the rasterizer's kernels use (the widest the processor runs, unless
// ZELVO_RASTER_KERNELS chose narrower ones).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ZELVO_SCENE_VECTOR_BUILDS 1
#endif

namespace Zelvo::shading {

SceneLight SceneLight::read(const Vec4* constants) {
  using namespace scene_registers;
  SceneLight light;
  const Vec4& dir = constants[kLightDir];
  // The constant is used without a change of sign, so it has to point from the surface towards the
  // light. Unit length makes the dot products with it cosines.
  light.toLight = normalised({dir[0], dir[1], dir[2]});
  light.diffuse = constants[kLightDiffuse];
  light.ambient = constants[kLightAmbient];
  const Vec4& camera = constants[kCameraPosWorld];
  light.camera = {camera[0], camera[1], camera[2]};
  light.material = constants[kMaterialColor];
  light.mask = constants[kMaskColor];
  // A negative power or amount, or one that is no number, counts as 0
  // (an infinite amount too): highlights stay finite.
  const float power = constants[kSpecExpon][0];
  const float amount = constants[kKs][0];
  light.specularPower = power > 0.0f ? power : 0.0f;
  light.specularAmount = amount > 0.0f && std::isfinite(amount) ? amount : 0.0f;
  light.emissive = constants[kEmissive][0];
  light.farDist = constants[kFarDist];
  // x^p < kFaintestHighlight where x < kFaintestHighlight^(1 / p).
  const float p = light.specularPower;
  // Power 0 gets the bound 0, as x^0 is 1 for every x and no highlight could be left out. The test
  // also keeps 1 / p from dividing by zero.
  light.faintestHalfway = p > 0.0f ? std::pow(kFaintestHighlight, 1.0f / p) : 0.0f;
  // The range is tested before the cast, since converting a float too large for int is undefined.
  // A fractional power such as 16.5 leaves wholePower at its initial value.
  if (p >= 0.0f && p <= static_cast<float>(kLargestWholePower) && p == std::floor(p)) {
    light.wholePower = static_cast<int>(p);
  }
  return light;
}

// Stores the light once for the draw. Pixel functions that call prepared<SceneLight>(), as the
// mask pass does, need this as their routine's prepare.
void prepareSceneLight(const Vec4* constants, RoutineDraw& draw) {
  draw.put(SceneLight::read(constants));
}

// Shades one point with unit normal n at world position p. Shadow scales the direct light and the
// highlight but not ambient or emissive, so a fully shadowed point (shadow 0) keeps those two.
void SceneLight::shade(const Float3& n, const Float3& p, const float* base, float shadow,
                       float* out) const {
  const float facing = std::max(dot3(n, toLight), 0.0f);
  const float direct = facing * shadow;
  float highlight = 0.0f;
  // A surface turned away from the light gets no highlight, even where the half vector would still
  // give one. The test also saves two normalisations and a pow.
  if (specularAmount > 0.0f && facing > 0.0f) {
    const Float3 toEye = normalised({camera[0] - p[0], camera[1] - p[1], camera[2] - p[2]});
    const Float3 half =
        normalised({toEye[0] + toLight[0], toEye[1] + toLight[1], toEye[2] + toLight[2]});
    // With n·half 0.9, power 2, amount 0.5 and shadow 1 this is 0.81 * 0.5 = 0.405. Power 0 gives
    // the full amount wherever light falls.
    highlight = std::pow(std::max(dot3(n, half), 0.0f), specularPower) * specularAmount * shadow;
  }
  for (std::size_t c = 0; c < 3; ++c) {
    const float lit = base[c] * (ambient[c] + diffuse[c] * direct + emissive);
    // The highlight is added after the base colour is multiplied in, so dark textures still shine.
    // Base 0.5, ambient 0.2, diffuse 0.8, direct 0.5 and no emissive give 0.3; a highlight of 0.25
    // adds 0.2, making 0.5 before the mask.
    out[c] = (lit + diffuse[c] * highlight) * mask[c];
  }
  out[3] = base[3] * mask[3];
}

void litVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  using namespace scene_registers;
  const Vec4 clip = transformPoint(in.position, constants + kWorldViewProjection);
  std::copy(clip.begin(), clip.end(), position);
  // The inverse transpose keeps normals perpendicular to the surface under uneven scaling. Their
  // length is not brought back to 1 here.
  putFloat3(out + lit_varyings::kNormal,
            transformDirection(in.normal, constants + kWorldTransposeInv));
  const Vec4 world = transformPoint(in.position, constants + kWorld);
  putFloat3(out + lit_varyings::kWorld, {world[0], world[1], world[2]});
  out[lit_varyings::kUv] = in.texcoord[0][0];
  out[lit_varyings::kUv + 1] = in.texcoord[0][1];
}

// Has to agree with litVertex: a matrix added there needs its four rows marked here as well.
std::bitset<kRoutineVertexConstants> litVertexConstants() {
  using namespace scene_registers;
  std::bitset<kRoutineVertexConstants> reads;
  for (int matrix : {kWorldViewProjection, kWorld, kWorldTransposeInv}) {
    for (int row = 0; row < 4; ++row) {
      reads.set(static_cast<std::size_t>(matrix + row));
    }
  }
  return reads;
}

// Blends the reflection into colours already in out, so the lighting must have written them first.
// Alpha stays as it was.
void reflectCube(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
                 int world, float* out) {
  const float amount = std::min(pixels.constants()[scene_registers::kKr][0], 1.0f);
  int width = 0;
  int height = 0;
  pixels.textureSize(scene_samplers::kCube, width, height);
  // Written as a negation so that an amount that is no number also leaves the colours alone.
  if (!(amount > 0.0f) || width == 0) {
    return;
  }
  const int count = pixels.count();
  const float* wx = pixels.varying(world);
  const float* wy = pixels.varying(world + 1);
  const float* wz = pixels.varying(world + 2);
  RunDirections reflected;
  for (int i = 0; i < count; ++i) {
    const Float3 n = normals.at(i);
    const Float3 toEye =
        normalised({light.camera[0] - wx[i], light.camera[1] - wy[i], light.camera[2] - wz[i]});
    // Mirrors the eye direction about the normal, 2(n·e)n - e. For n = (0, 1, 0) and e = (0.6,
    // 0.8, 0), twice is 1.6 and the result (-0.6, 0.8, 0).
    const float twice = 2.0f * dot3(n, toEye);
    reflected.put(i, {twice * n[0] - toEye[0], twice * n[1] - toEye[1], twice * n[2] - toEye[2]});
  }
  float cube[4 * kSpanChunk];
  pixels.sampleCube(scene_samplers::kCube, count, reflected.x, reflected.y, reflected.z, 0.0f,
                    cube);
  for (int i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      const int k = 4 * i + static_cast<int>(c);
      // Only the cube's share takes the mask, because SceneLight::shade has already multiplied it
      // into the lit colour.
      out[k] = out[k] * (1.0f - amount) + cube[k] * amount * light.mask[c];
    }
  }
}

namespace {

// The lighting's loops of one build.
struct SceneLightLoops {
  // Each build fills its own table of these pointers, so a new loop needs an entry here and a
  // forwarding function below.
  void (*interpolatedNormals)(const RoutinePixels&, int, RunDirections&);
  void (*baseColours)(const RoutinePixels&, int, const SceneLight&, float*);
  void (*lightRun)(const RoutinePixels&, const SceneLight&, const RunDirections&, int, const float*,
                   const float*, bool, float*);
  void (*lightRunColors)(const RoutinePixels&, const SceneLight&, const RunDirections&, int,
                         const float*, const float*, bool, std::uint32_t*);
  void (*distanceFades)(const Vec4&, const float*, int, float*);
  void (*fadeByDistance)(const RoutinePixels&, const SceneLight&, int, float*);
};

namespace scene_light_baseline {
constexpr int kVectorFloats = 4;
#include <shading/SceneLightLoops.h>
}  // namespace scene_light_baseline

#ifdef ZELVO_SCENE_VECTOR_BUILDS
#pragma GCC push_options
#pragma GCC target("avx2")
namespace scene_light_avx2 {
// The same header is compiled again under another target; the separate namespace keeps its
// functions from clashing with the baseline's.
constexpr int kVectorFloats = 8;
#include <shading/SceneLightLoops.h>
}  // namespace scene_light_avx2
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("arch=x86-64-v4")
namespace scene_light_avx512 {
// These functions may use any x86-64-v4 instruction, so they must be reached only after the
// processor check in loopsInUse.
constexpr int kVectorFloats = 16;
#include <shading/SceneLightLoops.h>
}  // namespace scene_light_avx512
#pragma GCC pop_options
#endif

// The build for the kernels' instruction set.
const SceneLightLoops& loopsInUse() {
#ifdef ZELVO_SCENE_VECTOR_BUILDS
  using platform::d3d9::KernelIsa;
  // The v4 level asks for several AVX-512 extensions together. A processor without all of them
  // falls back to the AVX2 loops even if the kernels use AVX-512.
  static const bool v4 = __builtin_cpu_supports("x86-64-v4");
  switch (platform::d3d9::rasterKernelIsa()) {
    case KernelIsa::Avx512:
      return v4 ? scene_light_avx512::kLoops : scene_light_avx2::kLoops;
    case KernelIsa::Avx2:
      return scene_light_avx2::kLoops;
    case KernelIsa::Sse2:
      break;
  }
#endif
  return scene_light_baseline::kLoops;
}

}  // namespace

void interpolatedNormals(const RoutinePixels& pixels, int k, RunDirections& normals) {
  // The build is looked up once per run, not per pixel, which keeps the indirect call cheap.
  loopsInUse().interpolatedNormals(pixels, k, normals);
}

void baseColours(const RoutinePixels& pixels, int uv, const SceneLight& light, float* rgba) {
  loopsInUse().baseColours(pixels, uv, light, rgba);
}

// SceneLight::shade for a run, in loops the compiler can turn into vector
// code; a highlight below SceneLight::kFaintestHighlight is left out.
void lightRun(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
              int world, const float* base, const float* shadow, bool fade, float* out) {
  loopsInUse().lightRun(pixels, light, normals, world, base, shadow, fade, out);
}

void lightRunColors(const RoutinePixels& pixels, const SceneLight& light,
                    const RunDirections& normals, int world, const float* base, const float* shadow,
                    bool fade, std::uint32_t* colors) {
  loopsInUse().lightRunColors(pixels, light, normals, world, base, shadow, fade, colors);
}

void distanceFades(const Vec4& farDist, const float* d, int count, float* fades) {
  loopsInUse().distanceFades(farDist, d, count, fades);
}

void fadeByDistance(const RoutinePixels& pixels, const SceneLight& light, int world, float* out) {
  loopsInUse().fadeByDistance(pixels, light, world, out);
}

}  // namespace Zelvo::shading
