// Shadow maps: "MeshDepth" writes the depth of what casts shadows into an
// R32F target; "MeshShadowLow", "MeshShadowMed" and "MeshShadowHigh" light
// a mesh as "Mesh" does, its direct light kept where the shadow map holds
// nothing nearer to the light. The receiver finds its place in the map
// through g_ViewToLightProj (camera-view space to the light's clip space)
// from its place in the camera's view (g_WorldView): x / w and y / w.
// The qualities take 1, 2 x 2 and 3 x 3 samples of the map (percentage
// closer filtering), each compared with the receiver's depth less a bias
// (below). Outside the map everything is lit. Like "Mesh" they mirror
// g_CubeMap by g_Kr and fade by g_fardist.
//
// The depth both sides use is the light's clip z as it is, not divided by
// w. The shadow passes fit the light a perspective projection whose depth
// row is scaled by its far distance, so that clip z runs linearly from 0
// at the near plane to 1 at the far one; divided by w it would crowd into
// 0..1/far, where the bias swallows every shadow. With an orthographic
// light w is 1 and both agree.

#include <algorithm>
#include <cmath>

#include <platform/d3d9/Sampler.h>
#include <platform/d3d9/SceneRoutines.h>

namespace platform::d3d9 {
namespace {

// Depth units (0..1 between the light's near and far planes) a receiver
// may lie behind the map's depth and still be lit, so that surfaces do not
// shadow themselves: kShadowDepthBias, and kShadowSlopeBias times the
// tangent of the angle between the surface's normal and the light (up to
// kShadowMaxSlope) for surfaces the light grazes.
constexpr float kShadowDepthBias = 0.002f;
constexpr float kShadowSlopeBias = 0.004f;
constexpr float kShadowMaxSlope = 4.0f;

constexpr int kShadowClip = lit_varyings::kCount;  // x, y, z, w in the light's clip space
constexpr int kShadowVaryings = kShadowClip + 4;

void depthVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  const Vec4 clip = transformPoint(in.position, constants + scene_registers::kWorldViewProjection);
  std::copy(clip.begin(), clip.end(), position);
  out[0] = clip[2];
}

void depthPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const float* z = pixels.varying(0);
  for (int i = 0; i < pixels.count(); ++i) {
    std::fill(out[0] + 4 * i, out[0] + 4 * i + 3, z[i]);
    out[0][4 * i + 3] = 1.0f;
  }
}

void receiverVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  litVertex(in, constants, position, out);
  const Vec4 view = transformPoint(in.position, constants + scene_registers::kWorldView);
  const Vec4 light = transformRow(view, constants + scene_registers::kProjector);
  std::copy(light.begin(), light.end(), out + kShadowClip);
}

// The bias of a surface whose normal's cosine with the light is `facing`.
float shadowBias(float facing) {
  if (!(facing > 0.0f)) {
    return kShadowDepthBias + kShadowSlopeBias * kShadowMaxSlope;
  }
  const float slope = std::sqrt(std::max(1.0f - facing * facing, 0.0f)) / facing;
  return kShadowDepthBias + kShadowSlopeBias * std::min(slope, kShadowMaxSlope);
}

// How lit each pixel is (0..1): the share of the kTaps x kTaps samples
// around its place in the map that do not lie nearer to the light.
template <int kTaps>
void shadowFactors(const RoutinePixels& pixels, const SceneLight& light,
                   const RunDirections& normals, float* lit) {
  const int count = pixels.count();
  int width = 0;
  int height = 0;
  pixels.textureSize(scene_samplers::kShadow, width, height);
  const float du = width > 0 ? 1.0f / static_cast<float>(width) : 0.0f;
  const float dv = height > 0 ? 1.0f / static_cast<float>(height) : 0.0f;
  float u[kSpanChunk];
  float v[kSpanChunk];
  float depth[kSpanChunk];
  const float* x = pixels.varying(kShadowClip);
  const float* y = pixels.varying(kShadowClip + 1);
  const float* z = pixels.varying(kShadowClip + 2);
  const float* w = pixels.varying(kShadowClip + 3);
  for (int i = 0; i < count; ++i) {
    u[i] = 0.5f + 0.5f * x[i] / w[i];
    v[i] = 0.5f - 0.5f * y[i] / w[i];
    depth[i] = z[i] - shadowBias(dot3(normals.at(i), light.toLight));
    lit[i] = 0.0f;
  }
  float tapU[kSpanChunk];
  float tapV[kSpanChunk];
  float texels[4 * kSpanChunk];
  constexpr float kFirst = -0.5f * static_cast<float>(kTaps - 1);
  for (int ty = 0; ty < kTaps; ++ty) {
    for (int tx = 0; tx < kTaps; ++tx) {
      for (int i = 0; i < count; ++i) {
        tapU[i] = u[i] + (kFirst + static_cast<float>(tx)) * du;
        tapV[i] = v[i] + (kFirst + static_cast<float>(ty)) * dv;
      }
      pixels.sampleFloatsAt(scene_samplers::kShadow, count, tapU, tapV, 0.0f, texels);
      for (int i = 0; i < count; ++i) {
        lit[i] += depth[i] <= texels[4 * i] ? 1.0f : 0.0f;
      }
    }
  }
  constexpr float kShare = 1.0f / static_cast<float>(kTaps * kTaps);
  for (int i = 0; i < count; ++i) {
    const bool inside =
        u[i] >= 0.0f && u[i] <= 1.0f && v[i] >= 0.0f && v[i] <= 1.0f && depth[i] <= 1.0f;
    lit[i] = inside ? lit[i] * kShare : 1.0f;
  }
}

template <int kTaps>
void receiverPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight light = SceneLight::read(pixels.constants());
  RunDirections normals;
  float base[4 * kSpanChunk];
  float lit[kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  baseColours(pixels, lit_varyings::kUv, light, base);
  shadowFactors<kTaps>(pixels, light, normals, lit);
  lightRun(pixels, light, normals, lit_varyings::kWorld, base, lit, out[0]);
  reflectCube(pixels, light, normals, lit_varyings::kWorld, out[0]);
  fadeByDistance(pixels, light, lit_varyings::kWorld, out[0]);
}

ShadingRoutine depthRoutine() {
  ShadingRoutine r;
  r.name = "MeshDepth";
  r.positions = RoutinePositions::Clip;
  r.varyings = 1;
  r.vertex = depthVertex;
  r.outputs = 1;
  r.shade = depthPixels;
  return r;
}

template <int kTaps>
ShadingRoutine receiverRoutine(const char* name) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Clip;
  r.varyings = kShadowVaryings;
  r.samplers = (1u << scene_samplers::kDiffuse) | (1u << scene_samplers::kShadow) |
               (1u << scene_samplers::kCube);
  r.vertex = receiverVertex;
  r.outputs = 1;
  r.shade = receiverPixels<kTaps>;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> shadowRoutines() {
  return {depthRoutine(), receiverRoutine<1>("MeshShadowLow"), receiverRoutine<2>("MeshShadowMed"),
          receiverRoutine<3>("MeshShadowHigh")};
}

}  // namespace platform::d3d9
