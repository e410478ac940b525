#pragma once
// Sampling for shading routines that keep float precision: texels come
// out as red, green, blue, alpha floats, four per pixel. Formats of 8 bits
// a channel go through the 32-bit sampler (Sampler.h) and are widened,
// which changes nothing they hold; the others read their float texels
// (TextureCache.h's FloatChain) with the same addressing, filters and
// level choice, in floats. Without a texture a sampler reads opaque white.
//
// Cube textures are sampled by direction: the axis of the direction's
// largest component picks the face (+X, -X, +Y, -Y, +Z, -Z, in that
// order), and the other two components divided by it give the position on
// the face, as Direct3D lays faces out. Filtering stays inside the face.

#include <platform/d3d9/sampling/Sampler.h>

namespace platform::d3d9 {

// `count` (<= kSpanChunk) pixels at normalised coordinates.
void sampleFloats(const SamplerSetup& sampler, const LodChoice& choice, const float* u,
                  const float* v, int count, float* rgba);

// `count` (<= kSpanChunk) pixels at normalised coordinates, each at its
// own choice (codes as lodCode gives them, none kLodUnsure): the same
// floats as sampling each pixel at lodChoice(sampler, code), with runs
// that share a level but not the blend between levels read in one go.
void sampleFloats(const SamplerSetup& sampler, const std::int32_t* codes, const float* u,
                  const float* v, int count, float* rgba);

// `count` pixels of a cube texture in the directions (x, y, z), at level of
// detail `lod` (0: the most detailed level allowed).
void sampleCube(const SamplerSetup& sampler, float lod, const float* x, const float* y,
                const float* z, int count, float* rgba);

// The face (0-5) a direction points at and the position on it.
int cubeFace(float x, float y, float z, float& u, float& v);

}  // namespace platform::d3d9
