// The lighting the scene routines share: one directional light with its
// diffuse colour, an ambient colour, a material colour, a Blinn-Phong
// highlight and the mask colour over all.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/sampling/Sampler.h>

// The run loops in three builds: for AVX-512 (sixteen pixels at once), AVX2
// (eight) and any x86-64. Each run takes the build of the instruction set
// the rasterizer's kernels use (the widest the processor runs, unless
// ZELVO_RASTER_KERNELS chose narrower ones). All do the same arithmetic in
// the same order: the same pixels.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define ZELVO_SCENE_VECTOR_BUILDS 1
#define ZELVO_INLINE_LOOPS __attribute__((always_inline))
#else
#define ZELVO_INLINE_LOOPS
#endif

namespace Zelvo::shading {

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
  // A negative power or amount, or one that is no number, counts as 0
  // (an infinite amount too): highlights stay finite.
  const float power = constants[kSpecExpon][0];
  const float amount = constants[kKs][0];
  light.specularPower = power > 0.0f ? power : 0.0f;
  light.specularAmount = amount > 0.0f && std::isfinite(amount) ? amount : 0.0f;
  light.emissive = constants[kEmissive][0];
  light.farDist = constants[kFarDist];
  // x^p < kFaintestHighlight where x < kFaintestHighlight^(1 / p).
  const float p = light.specularPower;
  light.faintestHalfway = p > 0.0f ? std::pow(kFaintestHighlight, 1.0f / p) : 0.0f;
  if (p >= 0.0f && p <= static_cast<float>(kLargestWholePower) && p == std::floor(p)) {
    light.wholePower = static_cast<int>(p);
  }
  return light;
}

void prepareSceneLight(const Vec4* constants, RoutineDraw& draw) {
  draw.put(SceneLight::read(constants));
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

namespace {

#ifdef ZELVO_SCENE_VECTOR_BUILDS
template <typename Loops>
__attribute__((target("arch=x86-64-v4"))) void inAvx512Build(const Loops& loops) {
  loops();
}
template <typename Loops>
__attribute__((target("avx2"))) void inAvx2Build(const Loops& loops) {
  loops();
}
#endif

// Runs `loops`, inlined, in the build for the kernels' instruction set.
template <typename Loops>
void inKernelsBuild(const Loops& loops) {
#ifdef ZELVO_SCENE_VECTOR_BUILDS
  using platform::d3d9::KernelIsa;
  static const bool v4 = __builtin_cpu_supports("x86-64-v4");
  switch (platform::d3d9::rasterKernelIsa()) {
    case KernelIsa::Avx512:
      if (v4) {
        inAvx512Build(loops);
        return;
      }
      inAvx2Build(loops);
      return;
    case KernelIsa::Avx2:
      inAvx2Build(loops);
      return;
    case KernelIsa::Sse2:
      break;
  }
#endif
  loops();
}

// 1 / x for a length x, 0 for 0; divides whatever x is, so that loops
// of it have no branches.
inline float inverseOrZero(float x) {
  const float inverse = 1.0f / std::max(x, std::numeric_limits<float>::min());
  return x > 0.0f ? inverse : 0.0f;
}

// 2^y for y in [kLowestExponent, 0] and log2(x) for x in [the least
// normal float, 1], in arithmetic without branches or calls, so that a
// loop of highlights becomes vector code: relative errors about 1e-6.
constexpr float kLowestExponent = -126.0f;

inline float log2Of(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const float exponent = static_cast<float>(static_cast<int>(bits >> 23) - 127);
  const float m = std::bit_cast<float>((bits & 0x007FFFFFu) | 0x3F800000u);  // 1 <= m < 2
  // log2(m) = 2 / ln 2 (t + t^3 / 3 + t^5 / 5 + ...), t = (m - 1) / (m + 1) < 1 / 3.
  const float t = (m - 1.0f) / (m + 1.0f);
  const float t2 = t * t;
  const float series =
      t * (1.0f + t2 * (1.0f / 3 + t2 * (1.0f / 5 + t2 * (1.0f / 7 + t2 * (1.0f / 9 + t2 / 11)))));
  return exponent + 2.8853900817779268f * series;
}

inline float exp2Of(float y) {
  // A floor the compiler keeps in vector registers (a conversion to int
  // and a correction below 0 would stop the loop from becoming vector code).
  const float whole = std::floor(y);
  const float f = (y - whole) * 0.69314718055994531f;  // 2^frac = e^f, 0 <= f < ln 2
  const float e =
      1.0f +
      f * (1.0f +
           f * (1.0f / 2 +
                f * (1.0f / 6 +
                     f * (1.0f / 24 + f * (1.0f / 120 + f * (1.0f / 720 + f * (1.0f / 5040)))))));
  const auto scale =
      std::bit_cast<float>(static_cast<std::uint32_t>(static_cast<int>(whole) + 127) << 23);
  return e * scale;
}

// Per pixel of a run: the square of the cosine of the normal with the
// half vector between the light and the eye (`distance` away) to
// `squares`, 0 where no highlight shows (facing away from the light, or
// fainter than kFaintestHighlight), and the highlight's amount where one
// shows, else 0, to `shown`. The half vector is taken `distance` times as
// long (the eye's direction unscaled plus the light's scaled), so that a
// pixel costs one division; a camera on the surface sees along the light.
// Squares of 0 keep the powers of hidden highlights out of the slow
// arithmetic of numbers below the least normal float.
inline void halfwaySquares(const SceneLight& light, const RunDirections& normals, const float* wx,
                           const float* wy, const float* wz, const float* distance,
                           const float* facing, int count, float* squares, float* shown) {
  const float lx = light.toLight[0];
  const float ly = light.toLight[1];
  const float lz = light.toLight[2];
  const float cx = light.camera[0];
  const float cy = light.camera[1];
  const float cz = light.camera[2];
  const float faintest = light.faintestHalfway * light.faintestHalfway;
  const float amount = light.specularAmount;
  for (int i = 0; i < count; ++i) {
    const float scale = distance[i] > 0.0f ? distance[i] : 1.0f;
    const float hx = (cx - wx[i]) + scale * lx;
    const float hy = (cy - wy[i]) + scale * ly;
    const float hz = (cz - wz[i]) + scale * lz;
    const float along = normals.x[i] * hx + normals.y[i] * hy + normals.z[i] * hz;
    const float length = hx * hx + hy * hy + hz * hz;
    const float square =
        along > 0.0f ? along * along / std::max(length, std::numeric_limits<float>::min()) : 0.0f;
    const bool shows = facing[i] > 0.0f && square >= faintest;
    squares[i] = shows ? square : 0.0f;
    shown[i] = shows ? amount : 0.0f;
  }
}

// x[i]^power to out[i] for a power that is a whole number, by squaring:
// exact but for a rounding per product. `count` is a multiple of
// kRoutineLanes: each group of lanes is raised in registers.
[[gnu::always_inline]] inline void raiseToWholePower(const float* x, int count, int power,
                                                     float* out) {
  using platform::d3d9::kRoutineLanes;
  for (int group = 0; group < count; group += kRoutineLanes) {
    float base[kRoutineLanes];
    float raised[kRoutineLanes];
    std::copy_n(x + group, kRoutineLanes, base);
    std::fill_n(raised, kRoutineLanes, 1.0f);
    for (unsigned bits = static_cast<unsigned>(power); bits != 0; bits >>= 1) {
      if (bits & 1u) {
        for (int i = 0; i < kRoutineLanes; ++i) {
          raised[i] *= base[i];
        }
      }
      for (int i = 0; i < kRoutineLanes; ++i) {
        base[i] *= base[i];
      }
    }
    std::copy_n(raised, kRoutineLanes, out + group);
  }
}

// x[i]^power to out[i] for x in [0, 1] and any power of 0 or more, as
// 2^(power log2 x); 0 raised to it counts as the least normal float.
inline void raiseToPower(const float* x, int count, float power, float* out) {
  for (int i = 0; i < count; ++i) {
    const float exponent = power * log2Of(std::max(x[i], std::numeric_limits<float>::min()));
    // Kept inside exp2Of's range, NaN (of a broken power) as well.
    const float kept = exponent >= kLowestExponent ? std::min(exponent, 0.0f) : kLowestExponent;
    out[i] = exp2Of(kept);
  }
}

}  // namespace

void interpolatedNormals(const RoutinePixels& pixels, int k, RunDirections& normals) {
  inKernelsBuild([&]() ZELVO_INLINE_LOOPS {
    const float* x = pixels.varying(k);
    const float* y = pixels.varying(k + 1);
    const float* z = pixels.varying(k + 2);
    const int whole = pixels.wholeCount();
    for (int i = 0; i < whole; ++i) {
      const float length = std::sqrt(x[i] * x[i] + y[i] * y[i] + z[i] * z[i]);
      const float scale = inverseOrZero(length);
      normals.x[i] = x[i] * scale;
      normals.y[i] = y[i] * scale;
      normals.z[i] = z[i] * scale;
    }
  });
}

void baseColours(const RoutinePixels& pixels, int uv, const SceneLight& light, float* rgba) {
  inKernelsBuild([&]() ZELVO_INLINE_LOOPS {
    const int count = pixels.count();
    if (pixels.constants()[scene_registers::kUseDiffTextur][0] == 0.0f) {
      // White times the material is the material itself.
      for (int i = 0; i < count; ++i) {
        for (std::size_t c = 0; c < 4; ++c) {
          rgba[4 * i + static_cast<int>(c)] = light.material[c];
        }
      }
      return;
    }
    pixels.sampleFloats(scene_samplers::kDiffuse, uv, 0, count, rgba);
    for (int i = 0; i < count; ++i) {
      for (std::size_t c = 0; c < 4; ++c) {
        rgba[4 * i + static_cast<int>(c)] *= light.material[c];
      }
    }
  });
}

// SceneLight::shade for a run, in loops the compiler can turn into vector
// code; a highlight below SceneLight::kFaintestHighlight is left out.
void lightRun(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
              int world, const float* base, const float* shadow, bool fade, float* out) {
  inKernelsBuild([&]() ZELVO_INLINE_LOOPS {
    const int count = pixels.count();
    const float* wx = pixels.varying(world);
    const float* wy = pixels.varying(world + 1);
    const float* wz = pixels.varying(world + 2);
    const float lx = light.toLight[0];
    const float ly = light.toLight[1];
    const float lz = light.toLight[2];
    float facing[kSpanChunk];
    float distance[kSpanChunk];  // from the camera
    const int whole = pixels.wholeCount();
    for (int i = 0; i < whole; ++i) {
      facing[i] = std::max(normals.x[i] * lx + normals.y[i] * ly + normals.z[i] * lz, 0.0f);
      const float ex = light.camera[0] - wx[i];
      const float ey = light.camera[1] - wy[i];
      const float ez = light.camera[2] - wz[i];
      distance[i] = std::sqrt(ex * ex + ey * ey + ez * ez);
    }
    float highlight[kSpanChunk];
    if (light.specularAmount > 0.0f) {
      float halfway[kSpanChunk];
      float shown[kSpanChunk];
      halfwaySquares(light, normals, wx, wy, wz, distance, facing, whole, halfway, shown);
      const int power = light.wholePower;
      if (power >= 0 && power % 2 == 0) {
        // cos^p = (cos^2)^(p / 2), without a square root.
        raiseToWholePower(halfway, whole, power / 2, highlight);
      } else {
        for (int i = 0; i < whole; ++i) {
          halfway[i] = std::sqrt(halfway[i]);
        }
        if (power >= 0) {
          raiseToWholePower(halfway, whole, power, highlight);
        } else {
          raiseToPower(halfway, whole, light.specularPower, highlight);
        }
      }
      for (int i = 0; i < whole; ++i) {
        highlight[i] *= shown[i];
      }
    } else {
      // Without an amount every highlight is 0, and the half vector is not
      // needed.
      std::fill(highlight, highlight + whole, 0.0f);
    }
    float unshadowed[kSpanChunk];
    if (!shadow) {
      std::fill(unshadowed, unshadowed + count, 1.0f);
      shadow = unshadowed;
    }
    float fades[kSpanChunk];
    if (fade) {
      distanceFades(light.farDist, distance, count, fades);
    } else {
      std::fill(fades, fades + count, 1.0f);
    }
    // Alpha takes the same path with no light but 1: the base's, masked.
    const float ambient[4] = {light.ambient[0] + light.emissive, light.ambient[1] + light.emissive,
                              light.ambient[2] + light.emissive, 1.0f};
    const float diffuse[4] = {light.diffuse[0], light.diffuse[1], light.diffuse[2], 0.0f};
    for (int i = 0; i < count; ++i) {
      const float direct = facing[i] * shadow[i];
      const float shine = highlight[i] * shadow[i];
      const float* b = base + 4 * i;
      float* o = out + 4 * i;
      for (std::size_t c = 0; c < 4; ++c) {
        o[c] = (b[c] * (ambient[c] + diffuse[c] * direct) + diffuse[c] * shine) * light.mask[c];
      }
      o[3] *= fades[i];
    }
  });
}

void reflectCube(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
                 int world, float* out) {
  const float amount = std::min(pixels.constants()[scene_registers::kKr][0], 1.0f);
  int width = 0;
  int height = 0;
  pixels.textureSize(scene_samplers::kCube, width, height);
  if (!(amount > 0.0f) || width == 0) {
    return;
  }
  const int count = pixels.count();
  const float* wx = pixels.varying(world);
  const float* wy = pixels.varying(world + 1);
  const float* wz = pixels.varying(world + 2);
  RunDirections reflected;
  for (int i = 0; i < count; ++i) {
    const Float3 n = normals.at(i);
    const Float3 toEye =
        normalised({light.camera[0] - wx[i], light.camera[1] - wy[i], light.camera[2] - wz[i]});
    const float twice = 2.0f * dot3(n, toEye);
    reflected.put(i, {twice * n[0] - toEye[0], twice * n[1] - toEye[1], twice * n[2] - toEye[2]});
  }
  float cube[4 * kSpanChunk];
  pixels.sampleCube(scene_samplers::kCube, count, reflected.x, reflected.y, reflected.z, 0.0f,
                    cube);
  for (int i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 3; ++c) {
      const int k = 4 * i + static_cast<int>(c);
      out[k] = out[k] * (1.0f - amount) + cube[k] * amount * light.mask[c];
    }
  }
}

// Each choice holds for the whole run: one loop per case, so that the
// divisions of a ramp are made only where there is one.
void distanceFades(const Vec4& farDist, const float* d, int count, float* fades) {
  inKernelsBuild([&]() ZELVO_INLINE_LOOPS {
    const float nearStart = farDist[0];
    const float nearEnd = farDist[1];
    const float farStart = farDist[2];
    const float farEnd = farDist[3];
    if (nearEnd > nearStart) {
      for (int i = 0; i < count; ++i) {
        fades[i] = saturate((d[i] - nearStart) / (nearEnd - nearStart));
      }
    } else {
      for (int i = 0; i < count; ++i) {
        fades[i] = d[i] >= nearStart ? 1.0f : 0.0f;
      }
    }
    if (!(farEnd > 0.0f)) {
      return;
    }
    if (farEnd > farStart) {
      for (int i = 0; i < count; ++i) {
        fades[i] *= saturate((farEnd - d[i]) / (farEnd - farStart));
      }
    } else {
      for (int i = 0; i < count; ++i) {
        fades[i] *= d[i] <= farEnd ? 1.0f : 0.0f;
      }
    }
  });
}

void fadeByDistance(const RoutinePixels& pixels, const SceneLight& light, int world, float* out) {
  inKernelsBuild([&]() ZELVO_INLINE_LOOPS {
    const float* wx = pixels.varying(world);
    const float* wy = pixels.varying(world + 1);
    const float* wz = pixels.varying(world + 2);
    const int count = pixels.count();
    if (count <= 0) {
      return;  // an empty run: nothing to fade
    }
    float distance[kSpanChunk];
    for (int i = 0; i < count; ++i) {
      const float dx = wx[i] - light.camera[0];
      const float dy = wy[i] - light.camera[1];
      const float dz = wz[i] - light.camera[2];
      distance[i] = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    float fades[kSpanChunk];
    distanceFades(light.farDist, distance, count, fades);
    for (int i = 0; i < count; ++i) {
      out[4 * i + 3] *= fades[i];
    }
  });
}

}  // namespace Zelvo::shading
