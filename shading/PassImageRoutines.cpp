// The images the scene objects draw into for the passes that read them
// back, not lit:
// - "MeshDepthLinear": the distance from the pass's eye (the origin of
//   g_WorldView) along the ray, scaled by g_depth (near, far) to 0 at near
//   and 1 at far, in red, green and blue; the z-buffer pass's picking turns
//   a pixel back into its world point by exactly this.
// - "MeshDistance": the same distance in world units.
// - "MeshNormal": the view-space normal (g_View) as 0.5 + 0.5 n.
// - "MeshMask": g_MaskColor, its alpha times the surface's (texture times
//   g_materialcolor).
// - "MeshSSOA": what the screen-space occlusion reads: the view-space
//   normal, bumped by the normal map as "MeshBump" bumps it, as 0.5 + 0.5 n,
//   and the linear depth in alpha.
// Alpha is 1 where nothing else is said. Without a range in g_depth (far
// not beyond near) the depth is the distance itself. Values are not
// clamped: float targets keep them, others clamp as they store.

#include <algorithm>
#include <cmath>

#include <shading/SceneRoutines.h>

namespace Zelvo::shading {
namespace {

namespace pass_image_registers {
constexpr int kDepthRange = scene_registers::kFamily;  // g_depth: x near, y far
constexpr int kView = kDepthRange + 1;                 // g_View: world to view, 4 rows
}  // namespace pass_image_registers

// After a bumped surface's varyings: the point in the pass's view space.
constexpr int kPassImageView = lit_varyings::kBumpCount;
constexpr int kPassImageVaryings = kPassImageView + 3;

void passImageVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  litBumpVertex(in, constants, position, out);
  const Vec4 view = transformPoint(in.position, constants + scene_registers::kWorldView);
  putFloat3(out + kPassImageView, {view[0], view[1], view[2]});
}

// Each pixel's distance from the eye to `distance`.
void passImageDistances(const RoutinePixels& pixels, float* distance) {
  const float* x = pixels.varying(kPassImageView);
  const float* y = pixels.varying(kPassImageView + 1);
  const float* z = pixels.varying(kPassImageView + 2);
  for (int i = 0; i < pixels.count(); ++i) {
    distance[i] = std::sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]);
  }
}

// Distances turned into depths 0 (near) to 1 (far) by g_depth.
void passImageLinearDepths(const RoutinePixels& pixels, float* depth) {
  passImageDistances(pixels, depth);
  const Vec4& range = pixels.constants()[pass_image_registers::kDepthRange];
  const float near = range[0];
  const float span = range[1] - range[0];
  if (!(span > 0.0f)) {
    return;
  }
  for (int i = 0; i < pixels.count(); ++i) {
    depth[i] = (depth[i] - near) / span;
  }
}

// World normals turned into the view by g_View and written as 0.5 + 0.5 n
// with `alpha[i]`.
void passImageViewNormals(const RoutinePixels& pixels, const RunDirections& world,
                          const float* alpha, float* out) {
  const Vec4* view = pixels.constants() + pass_image_registers::kView;
  for (int i = 0; i < pixels.count(); ++i) {
    const Float3 w = world.at(i);
    const Float3 n = normalised(transformDirection(w.data(), view));
    const float encoded[4] = {0.5f + 0.5f * n[0], 0.5f + 0.5f * n[1], 0.5f + 0.5f * n[2], alpha[i]};
    std::copy(encoded, encoded + 4, out + 4 * i);
  }
}

// One value per pixel in red, green and blue, alpha 1.
void passImageGrey(int count, const float* value, float* out) {
  for (int i = 0; i < count; ++i) {
    const float grey[4] = {value[i], value[i], value[i], 1.0f};
    std::copy(grey, grey + 4, out + 4 * i);
  }
}

void passImageDepthLinearPixels(const RoutinePixels& pixels, const RoutineOutputs& out,
                                std::uint8_t*) {
  float depth[kSpanChunk];
  passImageLinearDepths(pixels, depth);
  passImageGrey(pixels.count(), depth, out[0]);
}

void passImageDistancePixels(const RoutinePixels& pixels, const RoutineOutputs& out,
                             std::uint8_t*) {
  float distance[kSpanChunk];
  passImageDistances(pixels, distance);
  passImageGrey(pixels.count(), distance, out[0]);
}

void passImageNormalPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  RunDirections normals;
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  float opaque[kSpanChunk];
  std::fill(opaque, opaque + kSpanChunk, 1.0f);
  passImageViewNormals(pixels, normals, opaque, out[0]);
}

void passImageMaskPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  float base[4 * kSpanChunk];
  baseColours(pixels, lit_varyings::kUv, light, base);
  for (int i = 0; i < pixels.count(); ++i) {
    const float mask[4] = {light.mask[0], light.mask[1], light.mask[2],
                           light.mask[3] * base[4 * i + 3]};
    std::copy(mask, mask + 4, out[0] + 4 * i);
  }
}

void passImageOcclusionInputPixels(const RoutinePixels& pixels, const RoutineOutputs& out,
                                   std::uint8_t*) {
  RunDirections normals;
  bumpedNormals(pixels, normals);
  float depth[kSpanChunk];
  passImageLinearDepths(pixels, depth);
  passImageViewNormals(pixels, normals, depth, out[0]);
}

using PassImageShade = void (*)(const RoutinePixels&, const RoutineOutputs&, std::uint8_t*);

ShadingRoutine passImageRoutine(const char* name, PassImageShade shade, std::uint32_t samplers,
                                decltype(ShadingRoutine::prepare) prepare = nullptr) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Clip;
  r.varyings = kPassImageVaryings;
  r.samplers = samplers;
  r.vertex = passImageVertex;
  r.outputs = 1;
  r.prepare = prepare;
  r.shade = shade;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> passImageRoutines() {
  return {passImageRoutine("MeshDepthLinear", passImageDepthLinearPixels, 0),
          passImageRoutine("MeshDistance", passImageDistancePixels, 0),
          passImageRoutine("MeshNormal", passImageNormalPixels, 0),
          passImageRoutine("MeshMask", passImageMaskPixels, 1u << scene_samplers::kDiffuse,
                           prepareSceneLight),
          passImageRoutine("MeshSSOA", passImageOcclusionInputPixels, 1u << scene_samplers::kBump)};
}

}  // namespace Zelvo::shading
