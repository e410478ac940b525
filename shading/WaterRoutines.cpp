// Water: "Water" blends the refraction image (what lies under the surface,
// tinted by g_WaterColor and fogged towards g_WaterFogColor as the depth
// image deepens) with the reflection image by a Fresnel term, both read
// where g_TexProj projects the surface and shifted by two scrolling layers
// of the normal map, and adds the sun's highlight. "WaterDepth" writes the
// depth image: how far below g_fWaterHeight a point lies, in units of
// g_MaxWaterRefracDepth (0 at the surface, 1 at that depth and below).
// Without a refraction or depth image the water is its colour; without a
// reflection image it reflects white. "Ice" is water under a surface
// texture (below). Both fade with the distance from the camera by
// g_fardist. The water objects hand over no g_WorldTransposeInv and no
// g_CameraPosWorld: the surface's normal is turned by g_World (a water
// surface is level in its own space, which any scale keeps level), and the
// eye is g_ViewInv's translation.

#include <algorithm>
#include <cmath>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
namespace {

namespace water_registers {
constexpr int kTilingWave = scene_registers::kFamily;  // g_tiling_wave: second layer's tiling
constexpr int kHeightWave = kTilingWave + 1;           // g_height_wave: x how far the layers bend
constexpr int kSpeed = kTilingWave + 2;                // g_geschwindigkeit: scroll per second
constexpr int kTiling = kTilingWave + 3;               // g_tiling: first layer's tiling
constexpr int kWaterColor = kTilingWave + 4;           // g_WaterColor
constexpr int kFogColor = kTilingWave + 5;             // g_WaterFogColor
constexpr int kFresnel = kTilingWave + 6;      // g_FresnelFaktor: exponent of (1 - cos), 5 physical
constexpr int kWaterHeight = kTilingWave + 7;  // g_fWaterHeight
constexpr int kMaxRefract = kTilingWave + 8;   // g_MaxWaterRefracDepth
// Ice only, after the registers every family shares (SceneRoutines.h).
constexpr int kColorLerp = scene_registers::kKr + 1;  // g_colorlerp
// Where the eye is: the translation (last row) of the view's inverse.
constexpr int kViewInv = kColorLerp + 1;  // g_ViewInv, 4 rows
}  // namespace water_registers

// How far the bent normal shifts the projected images.
constexpr float kWaterImageShift = 0.05f;

constexpr int kWaterProjected = lit_varyings::kCount;  // x, y, w through g_TexProj
constexpr int kWaterLayer0 = kWaterProjected + 3;
constexpr int kWaterLayer1 = kWaterLayer0 + 2;
constexpr int kWaterVaryings = kWaterLayer1 + 2;

void waterVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  using namespace water_registers;
  litVertex(in, constants, position, out);
  putFloat3(out + lit_varyings::kNormal,
            transformDirection(in.normal, constants + scene_registers::kWorld));
  const Vec4 projected = transformPoint(in.position, constants + scene_registers::kProjector);
  out[kWaterProjected] = projected[0];
  out[kWaterProjected + 1] = projected[1];
  out[kWaterProjected + 2] = projected[3];
  const float time = constants[scene_registers::kTime][0];
  const Vec4& speed = constants[kSpeed];
  const float* uv = in.texcoord[0];
  for (int c = 0; c < 2; ++c) {
    const auto k = static_cast<std::size_t>(c);
    out[kWaterLayer0 + c] = uv[c] * constants[kTiling][k] + time * speed[k];
    out[kWaterLayer1 + c] = uv[c] * constants[kTilingWave][k] - time * speed[k];
  }
}

// The surface normal bent by the two layers of the normal map; the bend's
// x and z also shift the images.
void bentNormals(const RoutinePixels& pixels, float bend, RunDirections& normals, float* shift) {
  const int count = pixels.count();
  float layer0[4 * kSpanChunk];
  float layer1[4 * kSpanChunk];
  pixels.sampleFloats(scene_samplers::kBump, kWaterLayer0, 0, count, layer0);
  pixels.sampleFloats(scene_samplers::kBump, kWaterLayer1, 0, count, layer1);
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  for (int i = 0; i < count; ++i) {
    const float bx = (layer0[4 * i] + layer1[4 * i] - 1.0f) * bend;
    const float bz = (layer0[4 * i + 1] + layer1[4 * i + 1] - 1.0f) * bend;
    normals.put(i, normalised({normals.x[i] + bx, normals.y[i], normals.z[i] + bz}));
    shift[2 * i] = bx * kWaterImageShift;
    shift[2 * i + 1] = bz * kWaterImageShift;
  }
}

// The light of the draw with the eye at g_ViewInv's translation, which the
// water objects hand over (they set no g_CameraPosWorld); an effect that
// declares no g_ViewInv (its last column not (0, 0, 0, 1)) keeps the eye
// of g_CameraPosWorld.
void prepareWaterLight(const Vec4* constants, RoutineDraw& draw) {
  SceneLight light = SceneLight::read(constants);
  const Vec4* viewInverse = constants + water_registers::kViewInv;
  if (viewInverse[3][3] == 1.0f) {
    light.camera = {viewInverse[3][0], viewInverse[3][1], viewInverse[3][2]};
  }
  draw.put(light);
}

// What the water and the ice mix, per pixel of a run: what lies under the
// surface (the refraction tinted and fogged), the reflection, the Fresnel
// weight of the reflection and the sun's highlight, three floats each.
struct WaterTerms {
  float under[3 * kSpanChunk];
  float reflection[3 * kSpanChunk];
  float fresnel[kSpanChunk];
  float highlight[3 * kSpanChunk];
};

void waterTerms(const RoutinePixels& pixels, const SceneLight& light, WaterTerms& terms) {
  using namespace water_registers;
  const Vec4* constants = pixels.constants();
  const int count = pixels.count();
  RunDirections normals;
  float shift[2 * kSpanChunk];
  bentNormals(pixels, constants[kHeightWave][0], normals, shift);
  float u[kSpanChunk];
  float v[kSpanChunk];
  const float* px = pixels.varying(kWaterProjected);
  const float* py = pixels.varying(kWaterProjected + 1);
  const float* pw = pixels.varying(kWaterProjected + 2);
  // g_TexProj maps the view's clip space to 0..1 upwards, as clip y runs;
  // the images' rows run downwards.
  for (int i = 0; i < count; ++i) {
    u[i] = px[i] / pw[i] + shift[2 * i];
    v[i] = 1.0f - py[i] / pw[i] + shift[2 * i + 1];
  }
  float reflection[4 * kSpanChunk];
  float refraction[4 * kSpanChunk];
  float depth[4 * kSpanChunk];
  pixels.sampleFloatsAt(scene_samplers::kReflection, count, u, v, 0.0f, reflection);
  pixels.sampleFloatsAt(scene_samplers::kRefraction, count, u, v, 0.0f, refraction);
  int depthWidth = 0;
  int depthHeight = 0;
  pixels.textureSize(scene_samplers::kDepth, depthWidth, depthHeight);
  if (depthWidth > 0) {
    pixels.sampleFloatsAt(scene_samplers::kDepth, count, u, v, 0.0f, depth);
  } else {
    std::fill(depth, depth + 4 * count, 0.0f);
  }
  const Vec4& water = constants[kWaterColor];
  const Vec4& fog = constants[kFogColor];
  const float exponent = constants[kFresnel][0];
  const float* wx = pixels.varying(lit_varyings::kWorld);
  const float* wy = pixels.varying(lit_varyings::kWorld + 1);
  const float* wz = pixels.varying(lit_varyings::kWorld + 2);
  for (int i = 0; i < count; ++i) {
    const Float3 n = normals.at(i);
    const Float3 toEye =
        normalised({light.camera[0] - wx[i], light.camera[1] - wy[i], light.camera[2] - wz[i]});
    terms.fresnel[i] = std::pow(1.0f - saturate(dot3(n, toEye)), exponent);
    // The highlight alone: a black base lights to nothing but it.
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float highlight[4];
    light.shade(n, {wx[i], wy[i], wz[i]}, black, 1.0f, highlight);
    const float deep = saturate(depth[4 * i]);
    for (std::size_t c = 0; c < 3; ++c) {
      const int k = 3 * i + static_cast<int>(c);
      const int texel = 4 * i + static_cast<int>(c);
      terms.under[k] = mix(refraction[texel] * water[c], fog[c], deep);
      terms.reflection[k] = reflection[texel];
      terms.highlight[k] = highlight[c];
    }
  }
}

// The alpha of water and ice, and their fade by distance.
void finishWater(const RoutinePixels& pixels, const SceneLight& light, float* out) {
  const float alpha = pixels.constants()[water_registers::kWaterColor][3] * light.mask[3];
  for (int i = 0; i < pixels.count(); ++i) {
    out[4 * i + 3] = alpha;
  }
  fadeByDistance(pixels, light, lit_varyings::kWorld, out);
}

void waterPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  WaterTerms terms;
  waterTerms(pixels, light, terms);
  for (int i = 0; i < pixels.count(); ++i) {
    for (int c = 0; c < 3; ++c) {
      const int k = 3 * i + c;
      out[0][4 * i + c] =
          mix(terms.under[k], terms.reflection[k], terms.fresnel[i]) + terms.highlight[k];
    }
  }
  finishWater(pixels, light, out[0]);
}

// Ice: the surface texture covers what lies under it by g_colorlerp x, the
// reflection shows by the Fresnel weight times y, the highlight by z.
// Without a surface texture nothing covers the water beneath.
void icePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  WaterTerms terms;
  waterTerms(pixels, light, terms);
  const int count = pixels.count();
  const Vec4& lerps = pixels.constants()[water_registers::kColorLerp];
  int width = 0;
  int height = 0;
  pixels.textureSize(scene_samplers::kDiffuse, width, height);
  const float cover = width > 0 ? lerps[0] : 0.0f;
  float surface[4 * kSpanChunk];
  pixels.sampleFloats(scene_samplers::kDiffuse, lit_varyings::kUv, 0, count, surface);
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      const int k = 3 * i + c;
      const float frozen = mix(terms.under[k], surface[4 * i + c], cover);
      out[0][4 * i + c] = mix(frozen, terms.reflection[k], terms.fresnel[i] * lerps[1]) +
                          terms.highlight[k] * lerps[2];
    }
  }
  finishWater(pixels, light, out[0]);
}

void waterDepthVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  const Vec4 clip = transformPoint(in.position, constants + scene_registers::kWorldViewProjection);
  std::copy(clip.begin(), clip.end(), position);
  out[0] = transformPoint(in.position, constants + scene_registers::kWorld)[1];
}

void waterDepthPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  using namespace water_registers;
  const float surface = pixels.constants()[kWaterHeight][0];
  const float range = pixels.constants()[kMaxRefract][0];
  const float* y = pixels.varying(0);
  for (int i = 0; i < pixels.count(); ++i) {
    const float below = surface - y[i];
    const float deep = range > 0.0f ? saturate(below / range) : (below > 0.0f ? 1.0f : 0.0f);
    std::fill(out[0] + 4 * i, out[0] + 4 * i + 3, deep);
    out[0][4 * i + 3] = 1.0f;
  }
}

ShadingRoutine waterRoutine(const char* name, decltype(ShadingRoutine::shade) shade) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Clip;
  r.varyings = kWaterVaryings;
  r.samplers = (1u << scene_samplers::kBump) | (1u << scene_samplers::kReflection) |
               (1u << scene_samplers::kRefraction) | (1u << scene_samplers::kDepth);
  r.vertex = waterVertex;
  r.outputs = 1;
  r.prepare = prepareWaterLight;
  r.shade = shade;
  return r;
}

ShadingRoutine waterDepthRoutine() {
  ShadingRoutine r;
  r.name = "WaterDepth";
  r.positions = RoutinePositions::Clip;
  r.varyings = 1;
  r.vertex = waterDepthVertex;
  r.outputs = 1;
  r.shade = waterDepthPixels;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> waterRoutines() {
  ShadingRoutine ice = waterRoutine("Ice", icePixels);
  ice.samplers |= 1u << scene_samplers::kDiffuse;  // the surface texture
  return {waterRoutine("Water", waterPixels), ice, waterDepthRoutine()};
}

}  // namespace Zelvo::shading
