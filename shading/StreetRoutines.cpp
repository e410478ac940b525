// "Street": a lit surface bumped as "MeshBump" bumps it, which mirrors the
// cube map g_CubeMap only where its reflection texture (g_RefTextur on
// sampler 3, its red channel) says so, by g_Kr: wet patches and puddles on
// a road. Without g_useRefTextur the whole surface mirrors by g_Kr. Fades
// with the distance from the camera by g_fardist.

#include <algorithm>

#include <shading/SceneRoutines.h>

namespace Zelvo::shading {

namespace {

constexpr int kUseRefTextur = scene_registers::kFamily;  // g_useRefTextur
constexpr int kRefTextur = scene_samplers::kReflection;  // g_RefTextur

void streetPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  const int count = pixels.count();
  RunDirections normals;
  float base[4 * kSpanChunk];
  bumpedNormals(pixels, normals);
  baseColours(pixels, lit_varyings::kUv, light, base);
  float* lit = out[0];
  lightRun(pixels, light, normals, lit_varyings::kWorld, base, nullptr, true, lit);
  if (pixels.constants()[kUseRefTextur][0] == 0.0f) {
    reflectCube(pixels, light, normals, lit_varyings::kWorld, lit);
    return;
  }
  float mirrored[4 * kSpanChunk];
  std::copy(lit, lit + 4 * count, mirrored);
  reflectCube(pixels, light, normals, lit_varyings::kWorld, mirrored);
  float mask[4 * kSpanChunk];
  pixels.sampleFloats(kRefTextur, lit_varyings::kUv, 0, count, mask);
  for (int i = 0; i < count; ++i) {
    const float share = saturate(mask[4 * i]);
    for (int c = 0; c < 3; ++c) {
      const int k = 4 * i + c;
      lit[k] = mix(lit[k], mirrored[k], share);
    }
  }
}

}  // namespace

std::vector<ShadingRoutine> streetRoutines() {
  ShadingRoutine r;
  r.name = "Street";
  r.positions = RoutinePositions::Clip;
  r.varyings = lit_varyings::kBumpCount;
  r.samplers = (1u << scene_samplers::kDiffuse) | (1u << scene_samplers::kBump) |
               (1u << kRefTextur) | (1u << scene_samplers::kCube);
  r.vertex = litBumpVertex;
  r.positionFree = true;
  r.outputs = 1;
  r.prepare = prepareSceneLight;
  r.shade = streetPixels;
  return {r};
}

}  // namespace Zelvo::shading
