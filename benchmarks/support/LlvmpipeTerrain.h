#pragma once
// The ground of our terrain routines in GLSL, for llvmpipe: four layers
// weighed by the blend map (normalised to sum 1; without a map all four
// count alike), each layer tiled near the camera and far from it and
// blended between the two over the distance band, lit by the sun (ambient
// and diffuse). A terrain's vertex stage hands it the world position, the
// world normal and the texture coordinates (worldPosition, worldNormal,
// uv). The light map and the layers' normal maps are left out: the
// benchmarks' terrains draw without them.

#include <benchmarks/support/LlvmpipeContext.h>
#include <platform/d3dx9/D3DXEffect.h>

namespace benchmark_support {

extern const char* const kTerrainFragmentShader;

// The terrain effect's layer textures and blend map as our last frame set
// them (units 0-4; one without a texture stays empty), and its light,
// camera, tiling and band, for the program in use.
void takeTerrainLook(LlvmpipeContext& context, ID3DXEffect& effect);

}  // namespace benchmark_support
