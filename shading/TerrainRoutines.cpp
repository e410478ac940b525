// Terrain: "Terrain" lights a grid of vertices with positions and normals;
// "TerrainClipmap" builds its vertices from a height map in the vertex
// part. Both colour the ground from four layers (g_Textur0-3 on samplers
// 0-3) weighed by the blend map (g_TexturBlend03 on sampler 4: red, green,
// blue, alpha for layers 0-3, normalised to sum 1; without a map all four
// count alike). Layer k repeats g_texscale03[k] times per texture
// coordinate near the camera and g_texscale03_far[k] times far from it;
// g_nearfarblend (x, y) is the distance band over which near turns to far.
// The vertex part multiplies the coordinates by the tilings, so it reads
// them as the pixel part does (ShadingRoutine::vertexConstants: an effect
// whose vertex shader does not name them gives them to it all the same).
// The light map g_TexturLM (sampler 5), over the whole terrain at texture
// coordinate set 0 like the blend map, multiplies the ground where one is
// bound. With g_Bump non-zero, layer k's normal map g_BumpTextur<k>
// (sampler 6 + k, read at the layer's near coordinates; 0.5 is 0) bends
// the normal by the layer's weight, its x along world x and its y along
// world z scaled by g_Bump. The terrain fades with the distance from the
// camera by g_fardist.
//
// The clipmap's vertices come as a grid position (p, q) on stream 0 and a
// record per block instance: texture coordinate set 0 = (f0, f1, f2, f3),
// set 1 = (f4, f5, f6, f7). The vertex lies at x = f2 + p f0,
// z = f3 + q f1 on the height map's texel (f6 + p f4, f7 + q f5) (vertex
// sampler 0, g_heightmap: red the height h, green the next coarser level's
// height hc). Its height blends from h to hc as its distance from the
// viewer's cell (Viewer x, y; the larger of the two axis distances) runs
// from Viewer z over the band Viewer w. Its normal comes from the
// neighbouring texels, its texture coordinates are x and z over g_texSize.

#include <algorithm>
#include <bitset>
#include <cmath>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
namespace {

namespace terrain_registers {
constexpr int kTexScale = scene_registers::kFamily;  // g_texscale03
constexpr int kTexScaleFar = kTexScale + 1;          // g_texscale03_far
constexpr int kNearFarBlend = kTexScale + 2;         // g_nearfarblend
constexpr int kViewer = kTexScale + 3;               // Viewer
constexpr int kTexSize = kTexScale + 4;              // g_texSize
}  // namespace terrain_registers

constexpr int kTerrainLayers = 4;
constexpr int kTerrainBlendMap = 4;
constexpr int kTerrainLightMap = 5;
constexpr int kTerrainBumpMaps = 6;                 // samplers 6-9
constexpr int kTerrainNear = lit_varyings::kCount;  // u, v of layers 0-3 near
constexpr int kTerrainFar = kTerrainNear + 2 * kTerrainLayers;
constexpr int kTerrainVaryings = kTerrainFar + 2 * kTerrainLayers;

// The layers' coordinates from the vertex's texture coordinates `uv`.
void layerCoordinates(const float* uv, const Vec4* constants, float* out) {
  using namespace terrain_registers;
  for (int k = 0; k < kTerrainLayers; ++k) {
    const auto layer = static_cast<std::size_t>(k);
    for (int c = 0; c < 2; ++c) {
      out[kTerrainNear + 2 * k + c] = uv[c] * constants[kTexScale][layer];
      out[kTerrainFar + 2 * k + c] = uv[c] * constants[kTexScaleFar][layer];
    }
  }
}

void gridVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  litVertex(in, constants, position, out);
  layerCoordinates(in.texcoord[0], constants, out);
}

float heightAt(const RoutineVertex& in, float u, float v) {
  float texel[4];
  in.fetch(0, u, v, 0.0f, texel);
  return texel[0];
}

void clipmapVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  using namespace terrain_registers;
  const float* f = in.texcoord[0];
  const float* g = in.texcoord[1];
  const float p = in.position[0];
  const float q = in.position[1];
  const float x = f[2] + p * f[0];
  const float z = f[3] + q * f[1];
  const float u = g[2] + p * g[0];
  const float v = g[3] + q * g[1];
  float texel[4];
  in.fetch(0, u, v, 0.0f, texel);
  const Vec4& viewer = constants[kViewer];
  const float distance = std::max(std::fabs(x - viewer[0]), std::fabs(z - viewer[1]));
  const float beyond = distance - viewer[2];
  const float blend = viewer[3] > 0.0f ? saturate(beyond / viewer[3]) : (beyond > 0 ? 1.0f : 0.0f);
  const float height = mix(texel[0], texel[1], blend);
  // Slopes over one texel step each way; a step of one grid unit is f0.
  const float slopeX = (heightAt(in, u + g[0], v) - heightAt(in, u - g[0], v)) / (2.0f * f[0]);
  const float slopeZ = (heightAt(in, u, v + g[1]) - heightAt(in, u, v - g[1])) / (2.0f * f[1]);
  const float size = constants[kTexSize][0];
  const float local[3] = {x, height, z};
  const float normal[3] = {-slopeX, 1.0f, -slopeZ};
  const float uv[2] = {size > 0.0f ? x / size : x, size > 0.0f ? z / size : z};
  RoutineVertex grid = in;
  grid.position = local;
  grid.normal = normal;
  grid.texcoord[0] = uv;
  gridVertex(grid, constants, position, out);
}

// The blend map's weights, four per pixel, normalised to sum 1 (all 0
// where the map holds no weight).
void layerWeights(const RoutinePixels& pixels, float* weights) {
  const int count = pixels.count();
  pixels.sampleFloats(kTerrainBlendMap, lit_varyings::kUv, 0, count, weights);
  for (int i = 0; i < count; ++i) {
    float* w = weights + 4 * i;
    const float sum = w[0] + w[1] + w[2] + w[3];
    for (int k = 0; k < kTerrainLayers; ++k) {
      w[k] = sum > 0.0f ? w[k] / sum : 0.0f;
    }
  }
}

// Whether layer k weighs anything in the run: a layer of weight 0 adds 0
// to every pixel (its texels are finite), so a run need not sample it.
bool layerShows(const float* weights, int count, int k) {
  for (int i = 0; i < count; ++i) {
    if (!(weights[4 * i + k] == 0.0f)) {
      return true;
    }
  }
  return false;
}

// The normals bent by the layers' normal maps, each by its weight; a layer
// without a map keeps the normal as it is.
void bumpNormals(const RoutinePixels& pixels, const float* weights, RunDirections& normals) {
  const float bump = pixels.constants()[scene_registers::kBump][0];
  if (bump == 0.0f) {
    return;
  }
  const int count = pixels.count();
  float bent[3][kSpanChunk] = {};
  for (int i = 0; i < count; ++i) {
    bent[2][i] = 1.0f;  // tangent space: unbent
  }
  bool any = false;
  float texels[4 * kSpanChunk];
  for (int k = 0; k < kTerrainLayers; ++k) {
    int width = 0;
    int height = 0;
    pixels.textureSize(kTerrainBumpMaps + k, width, height);
    if (width == 0) {
      continue;
    }
    any = true;
    if (!layerShows(weights, count, k)) {
      continue;
    }
    pixels.sampleFloats(kTerrainBumpMaps + k, kTerrainNear + 2 * k, 0, count, texels);
    for (int i = 0; i < count; ++i) {
      const float weight = weights[4 * i + k];
      const float* t = texels + 4 * i;
      bent[0][i] += weight * (2.0f * t[0] - 1.0f) * bump;
      bent[1][i] += weight * (2.0f * t[1] - 1.0f) * bump;
      bent[2][i] += weight * (2.0f * t[2] - 2.0f);
    }
  }
  if (!any) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    // The frame: world x and world z, made square to the normal.
    const Float3 n = normals.at(i);
    const Float3 tangent = normalised({1.0f - n[0] * n[0], -n[0] * n[1], -n[0] * n[2]});
    const Float3 binormal = {tangent[1] * n[2] - tangent[2] * n[1],
                             tangent[2] * n[0] - tangent[0] * n[2],
                             tangent[0] * n[1] - tangent[1] * n[0]};
    Float3 d;
    for (int c = 0; c < 3; ++c) {
      const auto axis = static_cast<std::size_t>(c);
      d[axis] = tangent[axis] * bent[0][i] + binormal[axis] * bent[1][i] + n[axis] * bent[2][i];
    }
    normals.put(i, normalised(d));
  }
}

// The layers, weighed, near and far blended by distance from the camera.
// A run all of whose pixels lie before the band reads the near texels
// alone: mixing by 0 leaves them as they are.
void groundColours(const RoutinePixels& pixels, const SceneLight& light, const float* weights,
                   float* rgba) {
  using namespace terrain_registers;
  const int count = pixels.count();
  const Vec4& band = pixels.constants()[kNearFarBlend];
  const float* wx = pixels.varying(lit_varyings::kWorld);
  const float* wy = pixels.varying(lit_varyings::kWorld + 1);
  const float* wz = pixels.varying(lit_varyings::kWorld + 2);
  float farness[kSpanChunk];
  for (int i = 0; i < count; ++i) {
    const Float3 d = {wx[i] - light.camera[0], wy[i] - light.camera[1], wz[i] - light.camera[2]};
    const float width = band[1] - band[0];
    const float past = std::sqrt(dot3(d, d)) - band[0];
    farness[i] = width > 0.0f ? saturate(past / width) : (past > 0.0f ? 1.0f : 0.0f);
  }
  const bool anyFar = std::any_of(farness, farness + count, [](float f) { return f != 0.0f; });
  std::fill(rgba, rgba + 4 * count, 0.0f);
  float nearTexels[4 * kSpanChunk];
  float farTexels[4 * kSpanChunk];
  for (int k = 0; k < kTerrainLayers; ++k) {
    if (!layerShows(weights, count, k)) {
      continue;
    }
    pixels.sampleFloats(k, kTerrainNear + 2 * k, 0, count, nearTexels);
    if (anyFar) {
      pixels.sampleFloats(k, kTerrainFar + 2 * k, 0, count, farTexels);
    } else {
      std::copy(nearTexels, nearTexels + 4 * count, farTexels);
    }
    for (int i = 0; i < count; ++i) {
      const float weight = weights[4 * i + k];
      for (int c = 0; c < 4; ++c) {
        rgba[4 * i + c] += weight * mix(nearTexels[4 * i + c], farTexels[4 * i + c], farness[i]);
      }
    }
  }
}

// The ground's colours times the light map, where one is bound.
void applyLightMap(const RoutinePixels& pixels, float* rgba) {
  int width = 0;
  int height = 0;
  pixels.textureSize(kTerrainLightMap, width, height);
  if (width == 0) {
    return;
  }
  const int count = pixels.count();
  float texels[4 * kSpanChunk];
  pixels.sampleFloats(kTerrainLightMap, lit_varyings::kUv, 0, count, texels);
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      rgba[4 * i + c] *= texels[4 * i + c];
    }
  }
}

void terrainPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const SceneLight& light = pixels.prepared<SceneLight>();
  RunDirections normals;
  float weights[4 * kSpanChunk];
  float base[4 * kSpanChunk];
  interpolatedNormals(pixels, lit_varyings::kNormal, normals);
  layerWeights(pixels, weights);
  bumpNormals(pixels, weights, normals);
  groundColours(pixels, light, weights, base);
  applyLightMap(pixels, base);
  lightRun(pixels, light, normals, lit_varyings::kWorld, base, nullptr, true, out[0]);
}

// The registers the vertex parts read: the lit vertex's matrices, the
// tilings and, for the clipmap, the viewer and the texture size.
std::bitset<kRoutineVertexConstants> terrainVertexConstants(bool clipmap) {
  std::bitset<kRoutineVertexConstants> reads = litVertexConstants();
  reads.set(terrain_registers::kTexScale);
  reads.set(terrain_registers::kTexScaleFar);
  if (clipmap) {
    reads.set(terrain_registers::kViewer);
    reads.set(terrain_registers::kTexSize);
  }
  return reads;
}

ShadingRoutine terrainRoutine(const char* name, bool clipmap) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Clip;
  r.varyings = kTerrainVaryings;
  r.samplers = 0x3FF;  // the layers, the blend map, the light map, the normal maps
  r.vertexSamplers = clipmap ? 1u : 0u;
  r.vertexConstants = terrainVertexConstants(clipmap);
  r.vertex = clipmap ? clipmapVertex : gridVertex;
  r.positionFree = true;
  r.outputs = 1;
  r.prepare = prepareSceneLight;
  r.shade = terrainPixels;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> terrainRoutines() {
  return {terrainRoutine("Terrain", false), terrainRoutine("TerrainClipmap", true)};
}

}  // namespace Zelvo::shading
