// Deferred lighting: "DeferredGBuffer" writes a surface into the four
// G-buffer targets at once (base colour; world normal as 0.5 + 0.5 n; the
// view-space depth, for an R32F target; misc: highlight amount g_Ks,
// g_SpecExpon / 255, g_Emissive); "DeferredGBufferOneTarget" writes the
// normal and the depth of those into one float target (the depth in
// alpha), for devices with a single target. The others draw a
// pre-transformed quad over the screen and read the G-buffer at each
// pixel's own texel:
// "DeferredClear" fills the four targets (colour g_DeferredClearColor, the
// rest 0: depth 0 marks "no surface"); "DeferredDirectionalLight",
// "DeferredPointLight" and "DeferredSpotLight" write one light's diffuse
// light (red, green, blue) and highlight (alpha), to be added up in the
// light image; "DeferredPointLightVolume" and "DeferredSpotLightVolume"
// write the same over the pixels a mesh around the light covers, drawn
// through g_DeferredVolume; "DeferredEmissive" writes the ambient light
// plus the surface's own glow; "DeferredCompose" writes colour x light +
// highlight, and the colour alone where there is no surface.
//
// A light's shadow (g_DeferredShadowParams x above 0) darkens its light by
// the density where the shadow map on sampler 5 holds something nearer to
// the light: an R32F map of z / w seen through g_DeferredShadowMatrix for
// spot and directional lights, a cube map of z / w of the faces'
// projections around a point light; either with 1 x 1 to 3 x 3 samples
// one texel apart around the place (percentage closer filtering). Depths
// are compared as the light's depth w, the map's texels turned back
// through the depth row (g_DeferredShadowDepth), less a bias of some
// texels that grows where the light grazes the surface. A surface far
// enough behind its caster comes out of the shadow by
// g_DeferredShadowFalloff. A directional light is drawn once per split of
// the view's depth, each draw lighting only its range.
//
// Every pixel depends on its own texels and the constants only: the same
// pixels for any number of threads.

#include <algorithm>
#include <cmath>
#include <limits>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
namespace {

namespace deferred_registers {
constexpr int kInverseView = scene_registers::kFamily;  // g_InverseView: view to world, 4 rows
constexpr int kViewScale = kInverseView + 4;       // g_ViewScale: x 1 / proj._11, y 1 / proj._22
constexpr int kLightPosition = kInverseView + 5;   // g_DeferredLightPos: xyz, w reach
constexpr int kLightDirection = kInverseView + 6;  // g_DeferredLightDir: where it shines
constexpr int kLightColor = kInverseView + 7;  // g_DeferredLightColor: rgb x intensity, a highlight
constexpr int kLightShape = kInverseView + 8;  // g_DeferredLightShape: x cos(cone / 2), y cone
                                               // falloff, z reach falloff (exponents)
constexpr int kAmbient = kInverseView + 9;     // g_DeferredAmbient
constexpr int kClearColor = kInverseView + 10;  // g_DeferredClearColor
// g_DeferredShadowMatrix: world to the light's clip space, 4 rows (spot and
// directional lights)
constexpr int kShadowMatrix = kInverseView + 11;
// g_DeferredShadowDepth: x a, y b of the map's depth row (clip z = a w + b,
// so that a texel m stands for the light depth w = b / (m - a)); z the size
// of a texel per unit of light depth; w the bias in texels
constexpr int kShadowDepth = kInverseView + 15;
// g_DeferredShadowParams: x density (0: no shadow), y taps per side (1-3);
// z, w the view depths the draw lights (near, far; far 0: all)
constexpr int kShadowParams = kInverseView + 16;
constexpr int kVolume = kInverseView + 17;  // g_DeferredVolume: the light's volume to clip, 4 rows
// g_DeferredShadowFalloff: x, y how far behind its caster (in light depth)
// a surface starts and ends coming out of the shadow; y <= x: it never does
constexpr int kShadowFalloff = kInverseView + 21;
}  // namespace deferred_registers

namespace deferred_samplers {
constexpr int kColor = 0;   // g_Textur_Deferred_Color
constexpr int kNormal = 1;  // g_Textur_Deferred_Normal
constexpr int kDepth = 2;   // g_Textur_Deferred_Depth
constexpr int kMisc = 3;    // g_Textur_Deferred_Misc
constexpr int kLight = 4;   // g_Textur_Deferred_Light
constexpr int kShadow = 5;  // g_Textur_Deferred_Shadow: R32F map, a cube for point lights
}  // namespace deferred_samplers

// How far the highlight exponent reaches; misc green holds it / this.
constexpr float kDeferredMaxSpecExpon = 255.0f;
// Shadow map samples per side at most, and the steepest slope (tangent of
// the angle between a surface's normal and the light) the bias grows with.
constexpr int kDeferredShadowMaxTaps = 3;
constexpr float kDeferredShadowMaxSlope = 4.0f;

constexpr int kGBufferDepth = lit_varyings::kCount;
constexpr int kGBufferVaryings = kGBufferDepth + 1;

void gBufferVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  litVertex(in, constants, position, out);
  out[kGBufferDepth] = transformPoint(in.position, constants + scene_registers::kWorldView)[2];
}

// Pixel i's normal as 0.5 + 0.5 n with `alpha`.
void putGBufferNormal(const RunDirections& normals, int i, float alpha, float* out) {
  const float encoded[4] = {0.5f + 0.5f * normals.x[i], 0.5f + 0.5f * normals.y[i],
                            0.5f + 0.5f * normals.z[i], alpha};
  std::copy(encoded, encoded + 4, out + 4 * i);
}

void gBufferPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace scene_registers;
  const Vec4* constants = pixels.constants();
  const SceneLight& light = pixels.prepared<SceneLight>();
  RunDirections normals;
  float base[4 * kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  baseColours(pixels, lit_varyings::kUv, light, base);
  const float* depth = pixels.varying(kGBufferDepth);
  const float specular = saturate(constants[kSpecExpon][0] / kDeferredMaxSpecExpon);
  for (int i = 0; i < pixels.count(); ++i) {
    std::copy(base + 4 * i, base + 4 * i + 4, out[0] + 4 * i);
    putGBufferNormal(normals, i, 1.0f, out[1]);
    const float z[4] = {depth[i], depth[i], depth[i], 1.0f};
    std::copy(z, z + 4, out[2] + 4 * i);
    const float misc[4] = {saturate(constants[kKs][0]), specular, saturate(constants[kEmissive][0]),
                           1.0f};
    std::copy(misc, misc + 4, out[3] + 4 * i);
  }
}

// The G-buffer in one target: the normal, the depth in alpha.
void gBufferOneTargetPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  RunDirections normals;
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  const float* depth = pixels.varying(kGBufferDepth);
  for (int i = 0; i < pixels.count(); ++i) {
    putGBufferNormal(normals, i, depth[i], out[0]);
  }
}

// The quad's corners are screen positions already.
void deferredQuadVertex(const RoutineVertex& in, const Vec4*, float* position, float*) {
  std::copy(in.position, in.position + 4, position);
}

// A light's volume (a sphere mesh around it): through g_DeferredVolume.
void deferredVolumeVertex(const RoutineVertex& in, const Vec4* constants, float* position, float*) {
  const Vec4 clip = transformPoint(in.position, constants + deferred_registers::kVolume);
  std::copy(clip.begin(), clip.end(), position);
}

// Texels of sampler s at the run's own pixels (the G-buffer has the
// target's size), four floats each.
void ownGBufferTexels(const RoutinePixels& pixels, int s, float* rgba) {
  int width = 0;
  int height = 0;
  pixels.textureSize(s, width, height);
  const int count = pixels.count();
  if (width <= 0 || height <= 0) {
    std::fill(rgba, rgba + 4 * count, 0.0f);
    return;
  }
  float u[kSpanChunk];
  float v[kSpanChunk];
  const float row = (static_cast<float>(pixels.y()) + 0.5f) / static_cast<float>(height);
  for (int i = 0; i < count; ++i) {
    u[i] = (static_cast<float>(pixels.x() + i) + 0.5f) / static_cast<float>(width);
    v[i] = row;
  }
  pixels.sampleFloatsAt(s, count, u, v, 0.0f, rgba);
}

void deferredClearPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const Vec4& color = pixels.constants()[deferred_registers::kClearColor];
  for (int i = 0; i < pixels.count(); ++i) {
    std::copy(color.begin(), color.end(), out[0] + 4 * i);
    for (int t = 1; t < kRoutineOutputs; ++t) {
      std::fill(out[static_cast<std::size_t>(t)] + 4 * i,
                out[static_cast<std::size_t>(t)] + 4 * i + 4, 0.0f);
    }
  }
}

enum class DeferredLightKind { Directional, Point, Spot };

// One light as the constants give it, and the camera.
struct DeferredLightConstants {
  Float3 position{};
  float reach = 0.0f;
  Float3 direction{};  // unit, where the light shines
  Vec4 color{};
  float coneCos = 0.0f;
  float coneFalloff = 0.0f;
  float reachFalloff = 0.0f;
  Float3 eye{};
  const Vec4* inverseView = nullptr;
  float scaleX = 0.0f;
  float scaleY = 0.0f;

  static DeferredLightConstants read(const Vec4* constants) {
    using namespace deferred_registers;
    DeferredLightConstants c;
    const Vec4& p = constants[kLightPosition];
    c.position = {p[0], p[1], p[2]};
    c.reach = p[3];
    const Vec4& d = constants[kLightDirection];
    c.direction = normalised({d[0], d[1], d[2]});
    c.color = constants[kLightColor];
    c.coneCos = constants[kLightShape][0];
    c.coneFalloff = constants[kLightShape][1];
    c.reachFalloff = constants[kLightShape][2];
    c.inverseView = constants + kInverseView;
    c.eye = {c.inverseView[3][0], c.inverseView[3][1], c.inverseView[3][2]};
    c.scaleX = constants[kViewScale][0];
    c.scaleY = constants[kViewScale][1];
    return c;
  }

  // The world point seen at target pixel (x, y) of a width x height target
  // at view depth z; pixel centres sit at whole coordinates.
  Float3 worldPoint(int x, int y, int width, int height, float z) const {
    const float ndcX = 2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f;
    const float ndcY = 1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(height);
    const Vec4 world = transformRow({ndcX * z * scaleX, ndcY * z * scaleY, z, 1.0f}, inverseView);
    return {world[0], world[1], world[2]};
  }

  // How strongly the light reaches point p (0..1), and the unit direction
  // towards it.
  float reachAt(DeferredLightKind kind, const Float3& p, Float3& toLight) const {
    if (kind == DeferredLightKind::Directional) {
      toLight = {-direction[0], -direction[1], -direction[2]};
      return 1.0f;
    }
    const Float3 d = {position[0] - p[0], position[1] - p[1], position[2] - p[2]};
    const float distance = std::sqrt(dot3(d, d));
    toLight = normalised(d);
    // Nothing at or beyond the reach, whatever the falloff: the light's
    // volume ends there.
    if (!(distance < reach)) {
      return 0.0f;
    }
    float strength = std::pow(1.0f - distance / reach, reachFalloff);
    if (kind == DeferredLightKind::Spot) {
      const float away = -dot3(toLight, direction);
      const float cone = coneCos < 1.0f ? saturate((away - coneCos) / (1.0f - coneCos)) : 0.0f;
      strength *= std::pow(cone, coneFalloff);
    }
    return strength;
  }
};

// A light's shadow for one draw, as the constants give it.
struct DeferredShadow {
  const Vec4* matrix = nullptr;
  float depthA = 0.0f;
  float depthB = 0.0f;
  float texelPerDepth = 0.0f;
  float biasTexels = 0.0f;
  float density = 0.0f;
  int taps = 1;
  float nearDepth = 0.0f;
  float farDepth = 0.0f;
  float falloffStart = 0.0f;
  float falloffEnd = 0.0f;

  static DeferredShadow read(const Vec4* constants) {
    using namespace deferred_registers;
    DeferredShadow shadow;
    shadow.matrix = constants + kShadowMatrix;
    const Vec4& depth = constants[kShadowDepth];
    shadow.depthA = depth[0];
    shadow.depthB = depth[1];
    shadow.texelPerDepth = depth[2];
    shadow.biasTexels = depth[3];
    const Vec4& params = constants[kShadowParams];
    shadow.density = saturate(params[0]);
    shadow.taps = std::clamp(static_cast<int>(params[1]), 1, kDeferredShadowMaxTaps);
    shadow.nearDepth = params[2];
    shadow.farDepth = params[3];
    shadow.falloffStart = constants[kShadowFalloff][0];
    shadow.falloffEnd = constants[kShadowFalloff][1];
    return shadow;
  }

  // Whether this draw lights a surface at view depth z (a directional
  // light is drawn once per split of the view's depth).
  bool covers(float z) const { return farDepth <= 0.0f || (z >= nearDepth && z < farDepth); }

  // The light depth a map texel stands for; the cleared map (1) and
  // texels beyond the depth row's reach hold nothing.
  float casterDepth(float m) const {
    return m < 1.0f && m < depthA ? depthB / (m - depthA) : std::numeric_limits<float>::infinity();
  }

  // How dark a caster leaves a surface `gap` behind it (in light depth):
  // wholly up to the falloff's start, less and less to nothing at its end.
  float darkening(float gap) const {
    if (!(falloffEnd > falloffStart) || gap <= falloffStart) {
      return 1.0f;
    }
    return gap < falloffEnd ? (falloffEnd - gap) / (falloffEnd - falloffStart) : 0.0f;
  }

  // How lit one map texel m leaves a surface at light depth w, whose depth
  // less the bias is `biased`.
  float litBy(float m, float w, float biased) const {
    const float caster = casterDepth(m);
    return biased <= caster ? 1.0f : 1.0f - darkening(w - caster);
  }

  // How far behind the map a surface at light depth w, whose normal's
  // cosine with the light is `facing`, may lie and still be lit.
  float bias(float w, float facing) const {
    const float slope = facing > 0.0f ? std::sqrt(std::max(1.0f - facing * facing, 0.0f)) / facing
                                      : kDeferredShadowMaxSlope;
    return texelPerDepth * std::fabs(w) * (biasTexels + std::min(slope, kDeferredShadowMaxSlope));
  }
};

// One run's surface points as a light sees them.
struct DeferredLightRun {
  Float3 point[kSpanChunk];
  Float3 normal[kSpanChunk];
  Float3 toLight[kSpanChunk];
  float strength[kSpanChunk];  // reach x cone, 0 where nothing is lit
};

// How lit each point of the run is through a 2D map (spot and directional
// lights): the mean over the taps x taps samples around its place in the
// map of how lit each leaves it. Outside the map all is lit.
void mapShadowFactors(const RoutinePixels& pixels, const DeferredShadow& shadow,
                      const DeferredLightRun& run, float* lit) {
  const int count = pixels.count();
  const bool sized = mapTexel(pixels, deferred_samplers::kShadow).sized;
  float u[kSpanChunk];
  float v[kSpanChunk];
  float w[kSpanChunk];
  float biased[kSpanChunk];
  bool inside[kSpanChunk];
  for (int i = 0; i < count; ++i) {
    const Vec4 clip = transformPoint(run.point[i].data(), shadow.matrix);
    inside[i] = clip[3] > 0.0f && sized;
    w[i] = inside[i] ? clip[3] : 1.0f;
    u[i] = 0.5f + 0.5f * clip[0] / w[i];
    v[i] = 0.5f - 0.5f * clip[1] / w[i];
    inside[i] = inside[i] && u[i] >= 0.0f && u[i] <= 1.0f && v[i] >= 0.0f && v[i] <= 1.0f;
    biased[i] = w[i] - shadow.bias(w[i], dot3(run.normal[i], run.toLight[i]));
  }
  const auto litBy = [&](int i, float texel) { return shadow.litBy(texel, w[i], biased[i]); };
  averageMapShadowTaps(pixels, deferred_samplers::kShadow, shadow.taps, u, v, litBy, lit);
  for (int i = 0; i < count; ++i) {
    lit[i] = inside[i] ? lit[i] : 1.0f;
  }
}

// How lit each point of the run is through the cube map around a point
// light, sampled in the direction from the light: as for a 2D map, the
// taps one texel apart across the face the direction meets, whose depth
// is the distance along that face's axis.
void cubeShadowFactors(const RoutinePixels& pixels, const DeferredShadow& shadow,
                       const Float3& centre, const DeferredLightRun& run, float* lit) {
  const int count = pixels.count();
  Float3 away[kSpanChunk];
  int axis[kSpanChunk];  // the face's axis
  float w[kSpanChunk];
  float biased[kSpanChunk];
  for (int i = 0; i < count; ++i) {
    away[i] = {run.point[i][0] - centre[0], run.point[i][1] - centre[1],
               run.point[i][2] - centre[2]};
    axis[i] = 0;
    for (int k = 1; k < 3; ++k) {
      if (std::fabs(away[i][static_cast<std::size_t>(k)]) >
          std::fabs(away[i][static_cast<std::size_t>(axis[i])])) {
        axis[i] = k;
      }
    }
    w[i] = std::fabs(away[i][static_cast<std::size_t>(axis[i])]);
    biased[i] = w[i] - shadow.bias(w[i], dot3(run.normal[i], run.toLight[i]));
  }
  const auto sample = [&](float ox, float oy, float* texels) {
    float x[kSpanChunk];
    float y[kSpanChunk];
    float z[kSpanChunk];
    for (int i = 0; i < count; ++i) {
      // A face texel spans texelPerDepth x w across the face.
      const float texel = shadow.texelPerDepth * w[i];
      Float3 tap = away[i];
      tap[static_cast<std::size_t>((axis[i] + 1) % 3)] += ox * texel;
      tap[static_cast<std::size_t>((axis[i] + 2) % 3)] += oy * texel;
      x[i] = tap[0];
      y[i] = tap[1];
      z[i] = tap[2];
    }
    pixels.sampleCube(deferred_samplers::kShadow, count, x, y, z, 0.0f, texels);
  };
  const auto litBy = [&](int i, float texel) { return shadow.litBy(texel, w[i], biased[i]); };
  averageShadowTaps(count, shadow.taps, sample, litBy, lit);
}

template <DeferredLightKind kind>
void deferredLightPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const DeferredLightConstants light = DeferredLightConstants::read(pixels.constants());
  const DeferredShadow shadow = DeferredShadow::read(pixels.constants());
  const int count = pixels.count();
  float normal[4 * kSpanChunk];
  float depth[4 * kSpanChunk];
  float misc[4 * kSpanChunk];
  ownGBufferTexels(pixels, deferred_samplers::kNormal, normal);
  ownGBufferTexels(pixels, deferred_samplers::kDepth, depth);
  ownGBufferTexels(pixels, deferred_samplers::kMisc, misc);
  int width = 0;
  int height = 0;
  pixels.textureSize(deferred_samplers::kDepth, width, height);
  DeferredLightRun run;
  for (int i = 0; i < count; ++i) {
    const float z = depth[4 * i];
    run.strength[i] = 0.0f;
    if (!(z > 0.0f) || !shadow.covers(z)) {
      // Unlit; the shadow lookup still reads defined values here.
      run.point[i] = {};
      run.normal[i] = {};
      run.toLight[i] = {};
      continue;
    }
    run.point[i] = light.worldPoint(pixels.x() + i, pixels.y(), width, height, z);
    run.normal[i] = normalised({normal[4 * i] * 2.0f - 1.0f, normal[4 * i + 1] * 2.0f - 1.0f,
                                normal[4 * i + 2] * 2.0f - 1.0f});
    run.strength[i] = light.reachAt(kind, run.point[i], run.toLight[i]);
  }
  float lit[kSpanChunk];
  if (!(shadow.density > 0.0f)) {
    std::fill(lit, lit + count, 1.0f);
  } else if (kind == DeferredLightKind::Point) {
    cubeShadowFactors(pixels, shadow, light.position, run, lit);
  } else {
    mapShadowFactors(pixels, shadow, run, lit);
  }
  const float brightness = (light.color[0] + light.color[1] + light.color[2]) / 3.0f;
  for (int i = 0; i < count; ++i) {
    float* o = out[0] + 4 * i;
    const float strength = run.strength[i] * (1.0f - shadow.density * (1.0f - lit[i]));
    if (!(strength > 0.0f)) {
      std::fill(o, o + 4, 0.0f);
      continue;
    }
    const Float3& p = run.point[i];
    const Float3& n = run.normal[i];
    const Float3& toLight = run.toLight[i];
    const float facing = std::max(dot3(n, toLight), 0.0f);
    const float diffuse = facing * strength;
    float highlight = 0.0f;
    if (facing > 0.0f && misc[4 * i] > 0.0f) {
      const Float3 toEye =
          normalised({light.eye[0] - p[0], light.eye[1] - p[1], light.eye[2] - p[2]});
      const Float3 half =
          normalised({toEye[0] + toLight[0], toEye[1] + toLight[1], toEye[2] + toLight[2]});
      highlight = std::pow(std::max(dot3(n, half), 0.0f), misc[4 * i + 1] * kDeferredMaxSpecExpon) *
                  misc[4 * i] * strength * brightness * light.color[3];
    }
    o[0] = light.color[0] * diffuse;
    o[1] = light.color[1] * diffuse;
    o[2] = light.color[2] * diffuse;
    o[3] = highlight;
  }
}

void deferredEmissivePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const Vec4& ambient = pixels.constants()[deferred_registers::kAmbient];
  const int count = pixels.count();
  float depth[4 * kSpanChunk];
  float misc[4 * kSpanChunk];
  ownGBufferTexels(pixels, deferred_samplers::kDepth, depth);
  ownGBufferTexels(pixels, deferred_samplers::kMisc, misc);
  for (int i = 0; i < count; ++i) {
    float* o = out[0] + 4 * i;
    const bool surface = depth[4 * i] > 0.0f;
    for (std::size_t c = 0; c < 3; ++c) {
      o[c] = surface ? ambient[c] + misc[4 * i + 2] : 0.0f;
    }
    o[3] = 0.0f;
  }
}

void deferredComposePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const int count = pixels.count();
  float color[4 * kSpanChunk];
  float depth[4 * kSpanChunk];
  float light[4 * kSpanChunk];
  ownGBufferTexels(pixels, deferred_samplers::kColor, color);
  ownGBufferTexels(pixels, deferred_samplers::kDepth, depth);
  ownGBufferTexels(pixels, deferred_samplers::kLight, light);
  for (int i = 0; i < count; ++i) {
    float* o = out[0] + 4 * i;
    const bool surface = depth[4 * i] > 0.0f;
    for (int c = 0; c < 3; ++c) {
      const float base = color[4 * i + c];
      o[c] = surface ? base * light[4 * i + c] + light[4 * i + 3] : base;
    }
    o[3] = 1.0f;
  }
}

ShadingRoutine deferredQuadRoutine(const char* name, std::uint32_t samplers, int outputs,
                                   void (*shade)(const RoutinePixels&, const RoutineOutputs&,
                                                 std::uint8_t*)) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Screen;
  r.samplers = samplers;
  r.vertex = deferredQuadVertex;
  r.outputs = outputs;
  r.shade = shade;
  return r;
}

// The same pixels as the light's quad, over the pixels its volume covers.
ShadingRoutine deferredVolumeRoutine(const char* name, std::uint32_t samplers,
                                     void (*shade)(const RoutinePixels&, const RoutineOutputs&,
                                                   std::uint8_t*)) {
  ShadingRoutine r = deferredQuadRoutine(name, samplers, 1, shade);
  r.positions = RoutinePositions::Clip;
  r.vertex = deferredVolumeVertex;
  return r;
}

ShadingRoutine gBufferRoutine() {
  ShadingRoutine r;
  r.name = "DeferredGBuffer";
  r.positions = RoutinePositions::Clip;
  r.varyings = kGBufferVaryings;
  r.samplers = 1u << scene_samplers::kDiffuse;
  r.vertex = gBufferVertex;
  r.outputs = 4;
  r.prepare = prepareSceneLight;
  r.shade = gBufferPixels;
  return r;
}

ShadingRoutine gBufferOneTargetRoutine() {
  ShadingRoutine r = gBufferRoutine();
  r.name = "DeferredGBufferOneTarget";
  r.samplers = 0;
  r.outputs = 1;
  r.shade = gBufferOneTargetPixels;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> deferredRoutines() {
  using namespace deferred_samplers;
  constexpr std::uint32_t kLit = (1u << kNormal) | (1u << kDepth) | (1u << kMisc) | (1u << kShadow);
  return {gBufferRoutine(),
          gBufferOneTargetRoutine(),
          deferredQuadRoutine("DeferredClear", 0, 4, deferredClearPixels),
          deferredQuadRoutine("DeferredDirectionalLight", kLit, 1,
                              deferredLightPixels<DeferredLightKind::Directional>),
          deferredQuadRoutine("DeferredPointLight", kLit, 1,
                              deferredLightPixels<DeferredLightKind::Point>),
          deferredQuadRoutine("DeferredSpotLight", kLit, 1,
                              deferredLightPixels<DeferredLightKind::Spot>),
          deferredVolumeRoutine("DeferredPointLightVolume", kLit,
                                deferredLightPixels<DeferredLightKind::Point>),
          deferredVolumeRoutine("DeferredSpotLightVolume", kLit,
                                deferredLightPixels<DeferredLightKind::Spot>),
          deferredQuadRoutine("DeferredEmissive", (1u << kDepth) | (1u << kMisc), 1,
                              deferredEmissivePixels),
          deferredQuadRoutine("DeferredCompose", (1u << kColor) | (1u << kDepth) | (1u << kLight),
                              1, deferredComposePixels)};
}

}  // namespace Zelvo::shading
