/*
 * Holds a terrain fragment shader that blends four tiled layers, and carries a Direct3D effect's
 * textures and values over to its uniforms. takeTerrainLook copies the layers and the blend map to
 * texture units, points the samplers at them, then sets the sun, camera, tiling and distance band.
 * The program must already be in use, since each uniform goes to the current one.
 */
#include "benchmarks/support/LlvmpipeTerrain.h"

#include <benchmarks/support/DeviceCopies.h>
#include <core/Retained.h>

namespace benchmark_support {

// Weights are divided by their sum: (0.5, 0.5, 0.25, 0) becomes (0.4, 0.4, 0.2, 0), no blend map
// gives each layer 0.25, and a sum of 0 gives black without a division. The band is where near
// tiling fades into far: from 100 to 300, a distance of 150 gives 0.25. A band without width
// switches at its start.
const char* const kTerrainFragmentShader = R"(#version 300 es
precision highp float;
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 uv;
uniform sampler2D layer0;
uniform sampler2D layer1;
uniform sampler2D layer2;
uniform sampler2D layer3;
uniform sampler2D blendMap;
uniform bool blended;
uniform vec4 nearScale;
uniform vec4 farScale;
uniform vec2 band;
uniform vec3 toLight;
uniform vec3 camera;
uniform vec4 lightDiffuse;
uniform vec4 lightAmbient;
out vec4 colour;
vec4 layer(sampler2D s, float nearTiles, float farTiles, float farness) {
  return mix(texture(s, uv * nearTiles), texture(s, uv * farTiles), farness);
}
void main() {
  vec4 w = blended ? texture(blendMap, uv) : vec4(1.0);
  float sum = w.x + w.y + w.z + w.w;
  w = sum > 0.0 ? w / sum : vec4(0.0);
  float width = band.y - band.x;
  float past = distance(worldPosition, camera) - band.x;
  float farness = width > 0.0 ? clamp(past / width, 0.0, 1.0) : (past > 0.0 ? 1.0 : 0.0);
  vec4 base = w.x * layer(layer0, nearScale.x, farScale.x, farness)
            + w.y * layer(layer1, nearScale.y, farScale.y, farness)
            + w.z * layer(layer2, nearScale.z, farScale.z, farness)
            + w.w * layer(layer3, nearScale.w, farScale.w, farness);
  float facing = max(dot(normalize(worldNormal), toLight), 0.0);
  colour = vec4(base.rgb * (lightAmbient.rgb + lightDiffuse.rgb * facing), base.a);
}
)";

namespace {

constexpr int kLayers = 4;
// The first unit after the layers' 0 to 3; it has to move if kLayers grows.
constexpr int kBlendMap = 4;

// The effect's texture `name` on unit `unit`; false without one.
bool takeTexture(LlvmpipeContext& context, ID3DXEffect& effect, const char* name, GLuint unit,
                 LlvmpipeContext::Sampling sampling) {
  Zelvo::Retained<IDirect3DBaseTexture9> texture;
  // The call can succeed for a parameter that holds no texture, so the pointer is tested too.
  if (FAILED(effect.GetTexture(name, texture.out())) || !texture) {
    return false;
  }
  // True means that the effect has a texture; a copy that fails shows in the context's fault
  // instead.
  copyTexture(context, texture.get(), unit, sampling);
  return true;
}

// Our effect's value of `size` floats as the program's uniform.
void setVector(LlvmpipeContext& context, ID3DXEffect& effect, const char* ours, const char* theirs,
               int size) {
  // Room for four floats, so size must not exceed 4. What GetValue does not fill stays 0.
  float value[4] = {};
  effect.GetValue(ours, value, static_cast<UINT>(size * sizeof(float)));
  const GLint location = context.uniform(theirs);
  if (size == 2) {
    glUniform2fv(location, 1, value);
  } else if (size == 3) {
    glUniform3fv(location, 1, value);
  } else {
    glUniform4fv(location, 1, value);
  }
}

}  // namespace

void takeTerrainLook(LlvmpipeContext& context, ID3DXEffect& effect) {
  static const char* const kOurLayers[kLayers] = {"g_Textur0", "g_Textur1", "g_Textur2",
                                                  "g_Textur3"};
  static const char* const kLayerNames[kLayers] = {"layer0", "layer1", "layer2", "layer3"};
  for (int k = 0; k < kLayers; ++k) {
    takeTexture(context, effect, kOurLayers[k], static_cast<GLuint>(k),
                LlvmpipeContext::Sampling::LinearRepeated);
    // A sampler uniform holds the unit's number, not the texture's name; left unset, it would read
    // unit 0.
    glUniform1i(context.uniform(kLayerNames[k]), k);
  }
  // The blend map is optional: without one the shader weights the layers equally. Clamping keeps
  // opposite edges of the map from mixing at the border.
  const bool blended = takeTexture(context, effect, "g_TexturBlend03", kBlendMap,
                                   LlvmpipeContext::Sampling::LinearClamped);
  glUniform1i(context.uniform("blendMap"), kBlendMap);
  glUniform1i(context.uniform("blended"), blended ? 1 : 0);
  copySun(context, effect);
  setVector(context, effect, "g_CameraPosWorld", "camera", 3);
  setVector(context, effect, "g_texscale03", "nearScale", 4);
  setVector(context, effect, "g_texscale03_far", "farScale", 4);
  setVector(context, effect, "g_nearfarblend", "band", 2);
}

}  // namespace benchmark_support
