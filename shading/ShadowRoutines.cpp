// Shadow maps: "MeshDepth" writes the depth (z / w) of what casts shadows
// into an R32F target; "MeshShadowLow", "MeshShadowMed" and
// "MeshShadowHigh" light a mesh as "Mesh" does, its direct light kept where
// the shadow map holds nothing nearer to the light. The receiver finds its
// place in the map through g_ViewToLightProj (camera-view space to the
// light's clip space) from its place in the camera's view (g_WorldView):
// x / w and y / w. The qualities take 1, 2 x 2 and 3 x 3 samples of the map
// (percentage closer filtering), each compared with the receiver's depth
// less a bias (below). Outside the map everything is lit. Like "Mesh" they
// mirror g_CubeMap by g_Kr and fade by g_fardist.
//
// Depths are compared as the light's clip z before the divide by w: the
// shadow passes fit the light a perspective projection whose depth row is
// scaled by its far distance, so that clip z runs linearly from 0 at the
// near plane to 1 at the far one, while z / w crowds into 0..1 / far, where
// the bias would swallow every shadow. The map keeps z / w, as depth images
// do; the receiver turns each texel back into clip z through the depth row
// of g_ViewToLightProj (LightDepth). With an orthographic light w is 1 and
// both are the same.

#include <algorithm>
#include <cmath>
#include <limits>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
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
constexpr int kShadowDepthRow = kShadowClip + 4;   // LightDepth a, b, w
constexpr int kShadowVaryings = kShadowDepthRow + 3;

// The light projection's depth row as g_ViewToLightProj holds it: for a
// perspective light clip z = a w + b, so that a map texel m = z / w stands
// for clip z = b m / (m - a), and texels of a or more (beyond any depth,
// the cleared map) for nothing; for an orthographic light w is fixed. The
// vertex part reads it and hands it on (a, b, and the fixed w or 0 for a
// perspective light), since the pixel part need not have the matrix.
struct LightDepth {
  float a = 0.0f;
  float b = 0.0f;
  float w = 1.0f;  // 0: perspective

  static LightDepth read(const Vec4* projector) {
    // The row whose point coordinate moves w the most gives a.
    int row = 0;
    for (int k = 1; k < 3; ++k) {
      if (std::fabs(projector[k][3]) > std::fabs(projector[row][3])) {
        row = k;
      }
    }
    LightDepth depth;
    if (projector[row][3] != 0.0f) {
      depth.a = projector[row][2] / projector[row][3];
      depth.b = projector[3][2] - depth.a * projector[3][3];
      depth.w = 0.0f;
    } else {
      depth.w = projector[3][3];
    }
    return depth;
  }

  float clipZ(float m) const {
    if (w != 0.0f) {
      return m * w;
    }
    return m < a ? b * m / (m - a) : std::numeric_limits<float>::infinity();
  }
};

void depthVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  const Vec4 clip = transformPoint(in.position, constants + scene_registers::kWorldViewProjection);
  std::copy(clip.begin(), clip.end(), position);
  out[0] = clip[2];
  out[1] = clip[3];
}

void depthPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const float* z = pixels.varying(0);
  const float* w = pixels.varying(1);
  for (int i = 0; i < pixels.count(); ++i) {
    const float depth = z[i] / w[i];
    std::fill(out[0] + 4 * i, out[0] + 4 * i + 3, depth);
    out[0][4 * i + 3] = 1.0f;
  }
}

void receiverVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  litVertex(in, constants, position, out);
  const Vec4 view = transformPoint(in.position, constants + scene_registers::kWorldView);
  const Vec4 light = transformRow(view, constants + scene_registers::kProjector);
  std::copy(light.begin(), light.end(), out + kShadowClip);
  const LightDepth depth = LightDepth::read(constants + scene_registers::kProjector);
  out[kShadowDepthRow] = depth.a;
  out[kShadowDepthRow + 1] = depth.b;
  out[kShadowDepthRow + 2] = depth.w;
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
  float u[kSpanChunk];
  float v[kSpanChunk];
  float depth[kSpanChunk];
  const float* x = pixels.varying(kShadowClip);
  const float* y = pixels.varying(kShadowClip + 1);
  const float* z = pixels.varying(kShadowClip + 2);
  const float* w = pixels.varying(kShadowClip + 3);
  LightDepth lightDepth[kSpanChunk];
  const float* rowA = pixels.varying(kShadowDepthRow);
  const float* rowB = pixels.varying(kShadowDepthRow + 1);
  const float* fixedW = pixels.varying(kShadowDepthRow + 2);
  for (int i = 0; i < count; ++i) {
    lightDepth[i] = {rowA[i], rowB[i], fixedW[i]};
    u[i] = 0.5f + 0.5f * x[i] / w[i];
    v[i] = 0.5f - 0.5f * y[i] / w[i];
    depth[i] = z[i] - shadowBias(dot3(normals.at(i), light.toLight));
  }
  const auto litBy = [&](int i, float texel) {
    return depth[i] <= lightDepth[i].clipZ(texel) ? 1.0f : 0.0f;
  };
  averageMapShadowTaps(pixels, scene_samplers::kShadow, kTaps, u, v, litBy, lit);
  for (int i = 0; i < count; ++i) {
    const bool inside =
        u[i] >= 0.0f && u[i] <= 1.0f && v[i] >= 0.0f && v[i] <= 1.0f && z[i] <= w[i];
    lit[i] = inside ? lit[i] : 1.0f;
  }
}

template <int kTaps>
void receiverPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  RunDirections normals;
  float base[4 * kSpanChunk];
  float lit[kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  baseColours(pixels, lit_varyings::kUv, light, base);
  shadowFactors<kTaps>(pixels, light, normals, lit);
  lightRun(pixels, light, normals, lit_varyings::kWorld, base, lit, true, out[0]);
  reflectCube(pixels, light, normals, lit_varyings::kWorld, out[0]);
}

ShadingRoutine depthRoutine() {
  ShadingRoutine r;
  r.name = "MeshDepth";
  r.positions = RoutinePositions::Clip;
  r.varyings = 2;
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
  r.prepare = prepareSceneLight;
  r.shade = receiverPixels<kTaps>;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> shadowRoutines() {
  return {depthRoutine(), receiverRoutine<1>("MeshShadowLow"), receiverRoutine<2>("MeshShadowMed"),
          receiverRoutine<3>("MeshShadowHigh")};
}

}  // namespace Zelvo::shading
