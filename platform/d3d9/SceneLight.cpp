// The lighting the scene routines share: one directional light with its
// diffuse colour, an ambient colour, a material colour, a Blinn-Phong
// highlight and the mask colour over all.

#include <algorithm>
#include <cmath>

#include <platform/d3d9/Sampler.h>
#include <platform/d3d9/SceneRoutines.h>

namespace platform::d3d9 {

SceneLight SceneLight::read(const Vec4* constants) {
  using namespace scene_registers;
  SceneLight light;
  const Vec4& dir = constants[kLightDir];
  light.toLight = normalised({dir[0], dir[1], dir[2]});
  light.diffuse = constants[kLightDiffuse];
  light.ambient = constants[kLightAmbient];
  const Vec4& camera = constants[kCameraPosWorld];
  light.camera = {camera[0], camera[1], camera[2]};
  light.material = constants[kMaterialColor];
  light.mask = constants[kMaskColor];
  light.specularPower = constants[kSpecExpon][0];
  light.specularAmount = constants[kKs][0];
  light.emissive = constants[kEmissive][0];
  return light;
}

void SceneLight::shade(const Float3& n, const Float3& p, const float* base, float shadow,
                       float* out) const {
  const float facing = std::max(dot3(n, toLight), 0.0f);
  const float direct = facing * shadow;
  float highlight = 0.0f;
  if (specularAmount > 0.0f && facing > 0.0f) {
    const Float3 toEye = normalised({camera[0] - p[0], camera[1] - p[1], camera[2] - p[2]});
    const Float3 half =
        normalised({toEye[0] + toLight[0], toEye[1] + toLight[1], toEye[2] + toLight[2]});
    highlight = std::pow(std::max(dot3(n, half), 0.0f), specularPower) * specularAmount * shadow;
  }
  for (std::size_t c = 0; c < 3; ++c) {
    const float lit = base[c] * (ambient[c] + diffuse[c] * direct + emissive);
    out[c] = (lit + diffuse[c] * highlight) * mask[c];
  }
  out[3] = base[3] * mask[3];
}

void litVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  using namespace scene_registers;
  const Vec4 clip = transformPoint(in.position, constants + kWorldViewProjection);
  std::copy(clip.begin(), clip.end(), position);
  putFloat3(out + lit_varyings::kNormal,
            transformDirection(in.normal, constants + kWorldTransposeInv));
  const Vec4 world = transformPoint(in.position, constants + kWorld);
  putFloat3(out + lit_varyings::kWorld, {world[0], world[1], world[2]});
  out[lit_varyings::kUv] = in.texcoord[0][0];
  out[lit_varyings::kUv + 1] = in.texcoord[0][1];
}

void interpolatedNormals(const RoutinePixels& pixels, int k, float* normals) {
  const float* x = pixels.varying(k);
  const float* y = pixels.varying(k + 1);
  const float* z = pixels.varying(k + 2);
  for (int i = 0; i < pixels.count(); ++i) {
    putFloat3(normals + 3 * i, normalised({x[i], y[i], z[i]}));
  }
}

void baseColours(const RoutinePixels& pixels, int uv, const SceneLight& light, float* rgba) {
  const int count = pixels.count();
  if (pixels.constants()[scene_registers::kUseDiffTextur][0] != 0.0f) {
    pixels.sampleFloats(scene_samplers::kDiffuse, uv, 0, count, rgba);
  } else {
    std::fill(rgba, rgba + 4 * count, 1.0f);
  }
  for (int i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 4; ++c) {
      rgba[4 * i + static_cast<int>(c)] *= light.material[c];
    }
  }
}

void lightRun(const RoutinePixels& pixels, const SceneLight& light, const float* normals, int world,
              const float* base, const float* shadow, float* out) {
  const float* x = pixels.varying(world);
  const float* y = pixels.varying(world + 1);
  const float* z = pixels.varying(world + 2);
  for (int i = 0; i < pixels.count(); ++i) {
    const float* n = normals + 3 * i;
    light.shade({n[0], n[1], n[2]}, {x[i], y[i], z[i]}, base + 4 * i, shadow ? shadow[i] : 1.0f,
                out + 4 * i);
  }
}

}  // namespace platform::d3d9
