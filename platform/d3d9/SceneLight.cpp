// The lighting the scene routines share: one directional light with its
// diffuse colour, an ambient colour, a material colour, a Blinn-Phong
// highlight and the mask colour over all.

#include <algorithm>
#include <cmath>
#include <limits>

#include <platform/d3d9/Sampler.h>
#include <platform/d3d9/SceneRoutines.h>

namespace platform::d3d9 {

// Takes the lighting constants out of the register array once, so that shade and lightRun work
// from plain members. The last three values are scalars, each held in the first component of its
// register.
SceneLight SceneLight::read(const Vec4* constants) {
  using namespace scene_registers;
  SceneLight light;
  const Vec4& dir = constants[kLightDir];
  // Made unit length here because shade and lightRun use its dot product with a unit normal
  // directly as a cosine.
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

// Lights one point. The normal n has to be unit length for the dot products to be cosines. The
// material colour is not applied here, so base must already hold it, as baseColours leaves it.
void SceneLight::shade(const Float3& n, const Float3& p, const float* base, float shadow,
                       float* out) const {
  // A surface turned away from the light gets 0 rather than a negative amount, which would take
  // light off the ambient part.
  const float facing = std::max(dot3(n, toLight), 0.0f);
  const float direct = facing * shadow;
  float highlight = 0.0f;
  // The facing test keeps a highlight off surfaces turned away from the light, where the half
  // vector alone could still give one. It also saves the normalising and the power when there is
  // nothing to show.
  if (specularAmount > 0.0f && facing > 0.0f) {
    const Float3 toEye = normalised({camera[0] - p[0], camera[1] - p[1], camera[2] - p[2]});
    const Float3 half =
        normalised({toEye[0] + toLight[0], toEye[1] + toLight[1], toEye[2] + toLight[2]});
    highlight = std::pow(std::max(dot3(n, half), 0.0f), specularPower) * specularAmount * shadow;
  }
  for (std::size_t c = 0; c < 3; ++c) {
    // With base 0.5, ambient 0.2, diffuse 1, direct 0.5 and no emissive, lit is 0.5 * 0.7 = 0.35.
    // A highlight of 0.1 then gives 0.45 before the mask. The highlight is not multiplied by base,
    // so it shows on a black surface too, and nothing here limits the result to 1.
    const float lit = base[c] * (ambient[c] + diffuse[c] * direct + emissive);
    out[c] = (lit + diffuse[c] * highlight) * mask[c];
  }
  // Alpha takes no part in the lighting: it is the base alpha scaled by the mask.
  out[3] = base[3] * mask[3];
}

void litVertex(const RoutineVertex& in, const Vec4* constants, float* position, float* out) {
  using namespace scene_registers;
  const Vec4 clip = transformPoint(in.position, constants + kWorldViewProjection);
  std::copy(clip.begin(), clip.end(), position);
  // Normals go through the inverse transpose of the world matrix, which keeps them perpendicular
  // to the surface under uneven scaling. Interpolation changes their length, so
  // interpolatedNormals makes them unit length again for each pixel.
  putFloat3(out + lit_varyings::kNormal,
            transformDirection(in.normal, constants + kWorldTransposeInv));
  const Vec4 world = transformPoint(in.position, constants + kWorld);
  // The world position is passed on because the direction to the camera is worked out per pixel,
  // in world space like the normal.
  putFloat3(out + lit_varyings::kWorld, {world[0], world[1], world[2]});
  out[lit_varyings::kUv] = in.texcoord[0][0];
  out[lit_varyings::kUv + 1] = in.texcoord[0][1];
}

namespace {

// 1 / x for a length x, 0 for 0; divides whatever x is, so that loops
// of it have no branches.
inline float inverseOrZero(float x) {
  // The smallest normal float stands in for 0 as the divisor, so the quotient stays finite. The
  // line below then throws it away for x = 0.
  const float inverse = 1.0f / std::max(x, std::numeric_limits<float>::min());
  return x > 0.0f ? inverse : 0.0f;
}

}  // namespace

void interpolatedNormals(const RoutinePixels& pixels, int k, RunDirections& normals) {
  const float* x = pixels.varying(k);
  const float* y = pixels.varying(k + 1);
  const float* z = pixels.varying(k + 2);
  for (int i = 0; i < pixels.count(); ++i) {
    // A normal of length 0 stays 0 and so has a cosine of 0 with the light, which leaves that
    // pixel its ambient and emissive light alone.
    const float length = std::sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]);
    const float scale = inverseOrZero(length);
    normals.x[i] = x[i] * scale;
    normals.y[i] = y[i] * scale;
    normals.z[i] = z[i] * scale;
  }
}

// Fills four floats a pixel, so rgba must have room for 4 * count of them.
void baseColours(const RoutinePixels& pixels, int uv, const SceneLight& light, float* rgba) {
  const int count = pixels.count();
  if (pixels.constants()[scene_registers::kUseDiffTextur][0] != 0.0f) {
    pixels.sampleFloats(scene_samplers::kDiffuse, uv, 0, count, rgba);
  } else {
    // White leaves the material colour unchanged in the multiplication below, so untextured meshes
    // take the same path.
    std::fill(rgba, rgba + 4 * count, 1.0f);
  }
  for (int i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 4; ++c) {
      rgba[4 * i + static_cast<int>(c)] *= light.material[c];
    }
  }
}

// SceneLight::shade for a run, in loops the compiler can turn into vector
// code; powers only where a highlight can show: below
// SceneLight::kFaintestHighlight it is left out.
void lightRun(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
              int world, const float* base, const float* shadow, float* out) {
  const int count = pixels.count();
  const float* wx = pixels.varying(world);
  const float* wy = pixels.varying(world + 1);
  const float* wz = pixels.varying(world + 2);
  const float lx = light.toLight[0];
  const float ly = light.toLight[1];
  const float lz = light.toLight[2];
  // The local arrays hold kSpanChunk entries, so a run must not have more pixels than that.
  float facing[kSpanChunk];
  float halfway[kSpanChunk];  // the normal's cosine with the half vector
  for (int i = 0; i < count; ++i) {
    const float nx = normals.x[i];
    const float ny = normals.y[i];
    const float nz = normals.z[i];
    facing[i] = std::max(nx * lx + ny * ly + nz * lz, 0.0f);
    float ex = light.camera[0] - wx[i];
    float ey = light.camera[1] - wy[i];
    float ez = light.camera[2] - wz[i];
    const float eye = std::sqrt(ex * ex + ey * ey + ez * ez);
    // With the camera exactly at the pixel this is 0, and the half vector falls back to the
    // light's direction instead of becoming NaN.
    const float toEye = inverseOrZero(eye);
    ex = ex * toEye + lx;
    ey = ey * toEye + ly;
    ez = ez * toEye + lz;
    const float half = std::sqrt(ex * ex + ey * ey + ez * ez);
    const float toHalf = inverseOrZero(half);
    halfway[i] = std::max((nx * ex + ny * ey + nz * ez) * toHalf, 0.0f);
  }
  float highlight[kSpanChunk];
  std::fill(highlight, highlight + count, 0.0f);
  if (light.specularAmount > 0.0f) {
    // x^p < kFaintestHighlight where x < kFaintestHighlight^(1 / p).
    const float faintest = light.specularPower > 0.0f ? std::pow(SceneLight::kFaintestHighlight,
                                                                 1.0f / light.specularPower)
                                                      : 0.0f;
    for (int i = 0; i < count; ++i) {
      if (facing[i] > 0.0f && halfway[i] >= faintest) {
        highlight[i] = std::pow(halfway[i], light.specularPower) * light.specularAmount;
      }
    }
  }
  float unshadowed[kSpanChunk];
  // A null shadow means fully lit. Filling in ones lets the last loop read shadow[i] without a
  // test for each pixel.
  if (!shadow) {
    std::fill(unshadowed, unshadowed + count, 1.0f);
    shadow = unshadowed;
  }
  for (int i = 0; i < count; ++i) {
    const float lit = shadow[i];
    const float direct = facing[i] * lit;
    // The shadow scales the direct light and the highlight alike. Ambient and emissive light stay,
    // so a pixel in full shadow is not black unless both are 0.
    const float shine = highlight[i] * lit;
    const float* b = base + 4 * i;
    float* o = out + 4 * i;
    for (std::size_t c = 0; c < 3; ++c) {
      const float surface = b[c] * (light.ambient[c] + light.diffuse[c] * direct + light.emissive);
      o[c] = (surface + light.diffuse[c] * shine) * light.mask[c];
    }
    o[3] = b[3] * light.mask[3];
  }
}

}  // namespace platform::d3d9
