// Trees: "Trees" shapes up to kTreeRecords trees from one buffer of
// billboard slices. A vertex's third texture coordinate is its tree's
// record i, which reads three arrays of four floats:
//   g_Positionen[i]  where the tree stands (x, y, z) and its turn about
//                    the vertical in radians
//   g_Scales[i]      its size along x, y, z and its type (0-3: which of
//                    g_Textur0-3, samplers 0-3, it wears)
//   g_Wind[i]        the sway's direction x and z, its phase and amplitude
// The slice's vertex is scaled, turned, swayed (the more the higher it
// stands: amplitude x sin(g_time + phase) x its height in the slice) and
// moved to the tree's place; g_WorldViewProjection then takes world space
// to the clip space. Pixels whose texel alpha is below
// kRoutineAlphaThreshold are dropped; the rest are lit as meshes are.
//
// The records fill the registers where the other families keep g_fardist,
// so the trees read their fading from the projector's registers, which
// they do not use otherwise:
//   g_fardist (c16)  near start, near end, far start, far end from the camera
//   g_scale (c18)    set: a tree shrinks by the fade at its place
//   g_blend (c19)    set: a pixel's alpha fades by its distance

#include <algorithm>
#include <cmath>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
namespace {

constexpr int kTreeRecords = 75;
// The arrays fill the registers up to the last vertex constant.
namespace tree_registers {
constexpr int kPositions = 256 - 3 * kTreeRecords;  // g_Positionen
constexpr int kScales = kPositions + kTreeRecords;  // g_Scales
constexpr int kWind = kScales + kTreeRecords;       // g_Wind
}  // namespace tree_registers
namespace tree_fade_registers {
constexpr int kFarDist = scene_registers::kProjector;  // g_fardist
constexpr int kScale = kFarDist + 2;                   // g_scale
constexpr int kBlend = kFarDist + 3;                   // g_blend
}  // namespace tree_fade_registers
static_assert(tree_registers::kPositions > scene_registers::kEmissive,
              "the trees' arrays leave the light and material registers alone");

constexpr int kTreeType = lit_varyings::kCount;
constexpr int kTreeVaryings = kTreeType + 1;
constexpr int kTreeTypes = 4;

int treeRecordOf(float coordinate) {
  const float nearest = std::floor(coordinate + 0.5f);
  if (!(nearest > 0.0f)) {
    return 0;  // NaN as well
  }
  return nearest < kTreeRecords - 1 ? static_cast<int>(nearest) : kTreeRecords - 1;
}

int treeTypeOf(float type) {
  const float nearest = std::floor(type + 0.5f);
  if (!(nearest > 0.0f)) {
    return 0;
  }
  return nearest < kTreeTypes - 1 ? static_cast<int>(nearest) : kTreeTypes - 1;
}

// How much of a tree's size shows at its place: all of it unless g_scale
// is set, else the fade of g_fardist at its distance from the camera.
float treeSizeFade(const Vec4* constants, const Vec4& place) {
  using namespace tree_fade_registers;
  if (constants[kScale][0] == 0.0f) {
    return 1.0f;
  }
  const Vec4& eye = constants[scene_registers::kCameraPosWorld];
  const Float3 away = {place[0] - eye[0], place[1] - eye[1], place[2] - eye[2]};
  const float distance = std::sqrt(dot3(away, away));
  float fade = 1.0f;
  distanceFades(constants[kFarDist], &distance, 1, &fade);
  return fade;
}

void treeVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  using namespace tree_registers;
  const int i = treeRecordOf(in.texcoord[0][2]);
  const Vec4& place = constants[kPositions + i];
  const float shown = treeSizeFade(constants, place);
  const Vec4 size = {constants[kScales + i][0] * shown, constants[kScales + i][1] * shown,
                     constants[kScales + i][2] * shown, constants[kScales + i][3]};
  const Vec4& wind = constants[kWind + i];
  const float* p = in.position;
  const float c = std::cos(place[3]);
  const float s = std::sin(place[3]);
  const float sway = wind[3] * std::sin(constants[scene_registers::kTime][0] + wind[2]) * p[1];
  const float x = p[0] * size[0];
  const float z = p[2] * size[2];
  const float world[3] = {place[0] + c * x + s * z + wind[0] * sway, place[1] + p[1] * size[1],
                          place[2] - s * x + c * z + wind[1] * sway};
  const float* n = in.normal;
  const float normal[3] = {c * n[0] + s * n[2], n[1], -s * n[0] + c * n[2]};
  const Vec4 clip = transformPoint(world, constants + scene_registers::kWorldViewProjection);
  std::copy(clip.begin(), clip.end(), position);
  putFloat3(out + lit_varyings::kNormal, {normal[0], normal[1], normal[2]});
  putFloat3(out + lit_varyings::kWorld, {world[0], world[1], world[2]});
  out[lit_varyings::kUv] = in.texcoord[0][0];
  out[lit_varyings::kUv + 1] = in.texcoord[0][1];
  out[kTreeType] = size[3];
}

// Each tree's texels from the sampler of its type, in runs of one type.
void treeTexels(const RoutinePixels& pixels, float* rgba) {
  const int count = pixels.count();
  const float* types = pixels.varying(kTreeType);
  for (int i = 0; i < count;) {
    const int type = treeTypeOf(types[i]);
    int end = i + 1;
    while (end < count && treeTypeOf(types[end]) == type) {
      ++end;
    }
    pixels.sampleFloats(type, lit_varyings::kUv, i, end - i, rgba + 4 * i);
    i = end;
  }
}

void treePixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t* live) {
  SceneLight light = SceneLight::read(pixels.constants());
  light.farDist = pixels.constants()[tree_fade_registers::kFarDist];
  const bool fade = pixels.constants()[tree_fade_registers::kBlend][0] != 0.0f;
  RunDirections normals;
  float base[4 * kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  treeTexels(pixels, base);
  constexpr float kKeep = static_cast<float>(kRoutineAlphaThreshold) / 255.0f;
  for (int i = 0; i < pixels.count(); ++i) {
    if (base[4 * i + 3] < kKeep) {
      live[i] = 0;
    }
  }
  lightRun(pixels, light, normals, lit_varyings::kWorld, base, nullptr, fade, out[0]);
}

ShadingRoutine treeRoutine() {
  ShadingRoutine r;
  r.name = "Trees";
  r.positions = RoutinePositions::Clip;
  r.varyings = kTreeVaryings;
  r.samplers = 0xF;
  r.discards = true;
  r.vertex = treeVertex;
  r.outputs = 1;
  r.shade = treePixels;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> treeRoutines() {
  return {treeRoutine()};
}

}  // namespace Zelvo::shading
