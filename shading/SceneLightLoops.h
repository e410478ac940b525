// The lighting's loops over runs of pixels (SceneLight.cpp), written once
// and compiled there once per instruction set, each time inside a namespace
// of its own under that set's target: deliberately without include guard or
// headers, so that everything here, the helpers as much as the loops, is
// built for the including namespace's instruction set only. The including
// file brings the headers and SceneLightLoops, the table filled below, and
// the namespace kVectorFloats, the floats a vector register of its
// instruction set holds.
//
// All builds do the same arithmetic in the same order: the same pixels.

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

// Per pixel of a run: how squarely it faces the light, max(n . l, 0), to
// `facing`, and its distance from the camera to `distance`.
inline void facingAndDistance(const SceneLight& light, const RunDirections& normals,
                              const float* wx, const float* wy, const float* wz, int count,
                              float* facing, float* distance) {
  const float lx = light.toLight[0];
  const float ly = light.toLight[1];
  const float lz = light.toLight[2];
  for (int i = 0; i < count; ++i) {
    facing[i] = std::max(normals.x[i] * lx + normals.y[i] * ly + normals.z[i] * lz, 0.0f);
    const float ex = light.camera[0] - wx[i];
    const float ey = light.camera[1] - wy[i];
    const float ez = light.camera[2] - wz[i];
    distance[i] = std::sqrt(ex * ex + ey * ey + ez * ez);
  }
}

// facingAndDistance, and in the same pass the square of the cosine of the
// normal with the half vector between the light and the eye to `squares`,
// 0 where no highlight shows (facing away from the light, or fainter than
// kFaintestHighlight), and the highlight's amount where one shows, else 0,
// to `shown`. The half vector h = e + s l is taken s = `distance` times as
// long (the eye's direction e unscaled plus the light's scaled), so that a
// pixel costs one division; a camera on the surface (s = 0) sees along the
// light (s = 1). With the light's direction of length 1, n . h = n . e +
// s (n . l) and |h|^2 = |e|^2 + s (2 e . l + s): the products with e do
// not wait for the square root. Squares of 0 keep the powers of hidden
// highlights out of the slow arithmetic of numbers below the least normal
// float.
inline void facingAndHalfway(const SceneLight& light, const RunDirections& normals, const float* wx,
                             const float* wy, const float* wz, int count, float* facing,
                             float* distance, float* squares, float* shown) {
  const float lx = light.toLight[0];
  const float ly = light.toLight[1];
  const float lz = light.toLight[2];
  const float faintest = light.faintestHalfway * light.faintestHalfway;
  const float amount = light.specularAmount;
  for (int i = 0; i < count; ++i) {
    const float cosine = normals.x[i] * lx + normals.y[i] * ly + normals.z[i] * lz;
    const float ex = light.camera[0] - wx[i];
    const float ey = light.camera[1] - wy[i];
    const float ez = light.camera[2] - wz[i];
    const float eyeSquare = ex * ex + ey * ey + ez * ez;
    const float far = std::sqrt(eyeSquare);
    const float scale = far > 0.0f ? far : 1.0f;
    const float normalAlongEye = normals.x[i] * ex + normals.y[i] * ey + normals.z[i] * ez;
    const float twiceLightAlongEye = 2.0f * (lx * ex + ly * ey + lz * ez);
    const float along = normalAlongEye + scale * cosine;
    const float length = eyeSquare + scale * (twiceLightAlongEye + scale);
    const float square =
        along > 0.0f ? along * along / std::max(length, std::numeric_limits<float>::min()) : 0.0f;
    // Tested on the cosine itself: the compiler makes vector code of
    // this loop only so.
    const bool shows = cosine > 0.0f && square >= faintest;
    facing[i] = std::max(cosine, 0.0f);
    distance[i] = far;
    squares[i] = shows ? square : 0.0f;
    shown[i] = shows ? amount : 0.0f;
  }
}

// A register of kVectorFloats floats, as wide as the build's (the
// including namespace says how wide).
using Floats = float __attribute__((vector_size(kVectorFloats * sizeof(float))));
static_assert(platform::d3d9::kRoutineLanes % kVectorFloats == 0);

// 1 / sqrt(x) for x of at least the least normal float: the processor's
// estimate (12 bits) and a Newton step, good to about two units in the
// last place, for a fraction of a square root's and a division's time.
// Every build takes the same 128- or 256-bit estimate (the AVX-512 one is
// a different estimate), half a 512-bit register at a time, so that all
// give the same pixels.
inline Floats inverseSqrtOf(Floats x) {
  Floats estimate;
  if constexpr (kVectorFloats == 4) {
    __m128 v;
    std::memcpy(&v, &x, sizeof v);
    v = _mm_rsqrt_ps(v);
    std::memcpy(&estimate, &v, sizeof v);
  } else {
    __m256 halves[kVectorFloats / 8];
    std::memcpy(halves, &x, sizeof x);
    for (__m256& half : halves) {
      half = _mm256_rsqrt_ps(half);
    }
    std::memcpy(&estimate, halves, sizeof x);
  }
  return estimate * (1.5f - (0.5f * x) * (estimate * estimate));
}

// x[i]^power to out[i] for a power that is a whole number, by squaring:
// exact but for a rounding per product. `count` is a multiple of
// kRoutineLanes: each group of lanes is raised in registers, side by side
// so that their products overlap.
inline void raiseToWholePower(const float* x, int count, int power, float* out) {
  constexpr int kRegisters = platform::d3d9::kRoutineLanes / kVectorFloats;
  for (int group = 0; group < count; group += platform::d3d9::kRoutineLanes) {
    Floats base[kRegisters];
    Floats raised[kRegisters];
    for (int r = 0; r < kRegisters; ++r) {
      std::memcpy(&base[r], x + group + r * kVectorFloats, sizeof base[r]);
      raised[r] = Floats{} + 1.0f;
    }
    for (unsigned bits = static_cast<unsigned>(power); bits != 0; bits >>= 1) {
      for (int r = 0; r < kRegisters; ++r) {
        if (bits & 1u) {
          raised[r] *= base[r];
        }
        base[r] *= base[r];
      }
    }
    for (int r = 0; r < kRegisters; ++r) {
      std::memcpy(out + group + r * kVectorFloats, &raised[r], sizeof raised[r]);
    }
  }
}

// The light's colours over a register of kRegisterPixels pixels, four
// floats (red, green, blue, alpha) each, as the runs' colours lie.
constexpr int kRegisterPixels = kVectorFloats / 4;

// Both times the mask colour, which multiplies all that is lit (alpha's
// ambient lane holds the mask's alpha, its diffuse lane 0).
struct PixelColours {
  Floats ambient;
  Floats diffuse;
};

using Lanes = int __attribute__((vector_size(kVectorFloats * sizeof(int))));

// Of each lane of a register, its pixel (0, 0, 0, 0, 1, 1, 1, 1, ...) and
// its channel (0, 1, 2, 3, 0, 1, 2, 3, ...).
constexpr auto kLanePixels = [] {
  std::array<int, kVectorFloats> pixels{};
  for (int e = 0; e < kVectorFloats; ++e) {
    pixels[static_cast<std::size_t>(e)] = e / 4;
  }
  return pixels;
}();
constexpr auto kLaneChannels = [] {
  std::array<int, kVectorFloats> channels{};
  for (int e = 0; e < kVectorFloats; ++e) {
    channels[static_cast<std::size_t>(e)] = e % 4;
  }
  return channels;
}();

inline Lanes lanesOf(const std::array<int, kVectorFloats>& values) {
  Lanes lanes;
  std::memcpy(&lanes, values.data(), sizeof lanes);
  return lanes;
}

// v's lanes in the order `lanes` names them.
inline Floats shuffled(Floats v, Lanes lanes) {
#if defined(__clang__)
  // Clang has no shuffle by a mask in a variable; it makes one of this
  // loop when the mask is constant.
  Floats out;
  for (int e = 0; e < kVectorFloats; ++e) {
    out[e] = v[lanes[e]];
  }
  return out;
#else
  return __builtin_shuffle(v, lanes);
#endif
}

// The same four channels for each pixel of a register.
inline Floats eachPixel(float red, float green, float blue, float alpha) {
  Floats v{};
  v[0] = red;
  v[1] = green;
  v[2] = blue;
  v[3] = alpha;
  return shuffled(v, lanesOf(kLaneChannels));
}

// The values of register r's pixels (values[r kRegisterPixels ...]),
// each in its pixel's four lanes.
inline Floats spread(Floats values, int r) {
  return shuffled(values, lanesOf(kLanePixels) + r * kRegisterPixels);
}

// A register of pixels lit (SceneLight::shade): base colours `b`, the
// direct light and the highlight, both shadowed, and, with kFaded, the
// fade (alpha only), each pixel's spread over its channels.
template <bool kFaded>
inline Floats litRegister(const PixelColours& colours, Floats b, Floats direct, Floats shine,
                          Floats fade) {
  Floats lit = b * (colours.ambient + colours.diffuse * direct) + colours.diffuse * shine;
  if constexpr (kFaded) {
    const Floats alpha = eachPixel(0.0f, 0.0f, 0.0f, 1.0f);
    lit *= alpha != 0.0f ? fade : 1.0f;
  }
  return lit;
}

// Four registers of lit pixels: kVectorFloats pixels, four floats each.
using LitPixels = Floats[4];

// The 32-bit colours (0xAARRGGBB) of the pixels in `lit` to `out`, the
// words the device converts their floats to (FloatColors.h).
inline void putColors(const LitPixels& lit, std::uint32_t* out) {
  if constexpr (kVectorFloats == 4) {
    __m128 p[4];
    std::memcpy(p, lit, sizeof p);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     platform::d3d9::argbOfFour(p[0], p[1], p[2], p[3]));
  } else {
    // Two pixels a 256-bit half: eight pixels from four halves.
    __m256 p[kVectorFloats / 2];
    std::memcpy(p, lit, sizeof p);
    for (int h = 0; h < kVectorFloats / 2; h += 4) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * h),
                          platform::d3d9::argbOfEight(p[h], p[h + 1], p[h + 2], p[h + 3]));
    }
  }
}

// Where litPixels puts what it lit: the floats themselves.
struct FloatSink {
  float* out;

  // Pixels [i, i + kVectorFloats), and only the first n of them.
  void whole(const LitPixels& lit, int i) const { std::memcpy(out + 4 * i, lit, sizeof lit); }
  void part(const LitPixels& lit, int i, int n) const {
    std::memcpy(out + 4 * i, lit, 4 * static_cast<std::size_t>(n) * sizeof(float));
  }
};

// Or their 32-bit colours.
struct ColorSink {
  std::uint32_t* out;

  void whole(const LitPixels& lit, int i) const { putColors(lit, out + i); }
  void part(const LitPixels& lit, int i, int n) const {
    std::uint32_t words[kVectorFloats];
    putColors(lit, words);
    std::copy_n(words, n, out + i);
  }
};

// Whether every one of the `count` values is 1.
inline bool allOnes(const float* values, int count) {
  int others = 0;
  for (int i = 0; i < count; ++i) {
    others += values[i] != 1.0f ? 1 : 0;
  }
  return others == 0;
}

// The base colours of kVectorFloats pixels from `n` pixels' at `base`
// (four floats a pixel; the rest 0), or the material's where there are
// none.
inline void basesAt(const float* base, Floats material, std::size_t n, LitPixels& bases) {
  if (!base) {
    for (Floats& b : bases) {
      b = material;
    }
    return;
  }
  if (n < static_cast<std::size_t>(kVectorFloats)) {
    for (Floats& b : bases) {
      b = Floats{};
    }
  }
  std::memcpy(bases, base, 4 * n * sizeof(float));
}

// kVectorFloats pixels lit from their base colours and the direct light,
// highlight and fade of each in a register.
template <bool kFaded>
inline void litGroup(const PixelColours& colours, const LitPixels& bases, Floats d, Floats h,
                     Floats f, LitPixels& lit) {
  // Unrolled, so that each register's spreading is a constant shuffle.
#pragma GCC unroll 4
  for (int r = 0; r < 4; ++r) {
    lit[r] = litRegister<kFaded>(colours, bases[r], spread(d, r), spread(h, r),
                                 kFaded ? spread(f, r) : f);
  }
}

// The pixels of a run lit (SceneLight::shade) from their base colours
// (four floats a pixel, null: `material` for all), direct light and
// highlight, both shadowed, and, with kFaded, fades: kVectorFloats at a
// time, four registers from one load of each value, put by `sink`.
template <bool kFaded, class Sink>
void litPixels(const PixelColours& colours, const float* base, Floats material, const float* direct,
               const float* shine, const float* fades, int count, Sink sink) {
  int i = 0;
  for (; i + kVectorFloats <= count; i += kVectorFloats) {
    Floats d;
    Floats h;
    Floats f{};
    std::memcpy(&d, direct + i, sizeof d);
    std::memcpy(&h, shine + i, sizeof h);
    if constexpr (kFaded) {
      std::memcpy(&f, fades + i, sizeof f);
    }
    LitPixels bases;
    LitPixels lit;
    basesAt(base ? base + 4 * i : nullptr, material, kVectorFloats, bases);
    litGroup<kFaded>(colours, bases, d, h, f, lit);
    sink.whole(lit, i);
  }
  if (i == count) {
    return;
  }
  // The rest, fewer than kVectorFloats: their values in registers padded
  // with zeros (cleared without a string instruction, unlike arrays), of
  // which only the rest is put.
  const auto rest = static_cast<std::size_t>(count - i);
  Floats d{};
  Floats h{};
  Floats f{};
  std::memcpy(&d, direct + i, rest * sizeof(float));
  std::memcpy(&h, shine + i, rest * sizeof(float));
  if constexpr (kFaded) {
    std::memcpy(&f, fades + i, rest * sizeof(float));
  }
  LitPixels bases;
  LitPixels lit;
  basesAt(base ? base + 4 * i : nullptr, material, rest, bases);
  litGroup<kFaded>(colours, bases, d, h, f, lit);
  sink.part(lit, i, static_cast<int>(rest));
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

// interpolatedNormals.
void normalsLoop(const RoutinePixels& pixels, int k, RunDirections& normals) {
  const float* x = pixels.varying(k);
  const float* y = pixels.varying(k + 1);
  const float* z = pixels.varying(k + 2);
  const int whole = pixels.wholeCount();
  const Floats least = Floats{} + std::numeric_limits<float>::min();
  for (int i = 0; i < whole; i += kVectorFloats) {
    Floats v[3];
    std::memcpy(&v[0], x + i, sizeof v[0]);
    std::memcpy(&v[1], y + i, sizeof v[1]);
    std::memcpy(&v[2], z + i, sizeof v[2]);
    const Floats square = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // A normal of length 0 (or no number) stays 0.
    const Floats scale = square > 0.0f ? inverseSqrtOf(square < least ? least : square) : 0.0f;
    for (Floats& c : v) {
      c *= scale;
    }
    std::memcpy(normals.x + i, &v[0], sizeof v[0]);
    std::memcpy(normals.y + i, &v[1], sizeof v[1]);
    std::memcpy(normals.z + i, &v[2], sizeof v[2]);
  }
}

// baseColours.
void baseColoursLoop(const RoutinePixels& pixels, int uv, const SceneLight& light, float* rgba) {
  const int count = pixels.count();
  if (!readsDiffuseTexture(pixels.constants())) {
    // White times the material is the material itself, a register of
    // pixels at a time (the last may fill pixels past the run).
    const Vec4& m = light.material;
    const Floats material = eachPixel(m[0], m[1], m[2], m[3]);
    for (int i = 0; i < count; i += kRegisterPixels) {
      std::memcpy(rgba + 4 * i, &material, sizeof material);
    }
    return;
  }
  pixels.sampleFloats(scene_samplers::kDiffuse, uv, 0, count, rgba);
  for (int i = 0; i < count; ++i) {
    for (std::size_t c = 0; c < 4; ++c) {
      rgba[4 * i + static_cast<int>(c)] *= light.material[c];
    }
  }
}

// Whether the fade by distance (distanceFadesLoop) may be below 1 at any
// distance of 0 or more: without a far end and with the near ramp ending
// at the eye or behind it, every pixel shows whole and the fade is not
// worth computing.
inline bool mayFade(const Vec4& farDist) {
  return std::max(farDist[0], farDist[1]) > 0.0f || farDist[3] > 0.0f || std::isnan(farDist[0]);
}

// distanceFades. Each choice holds for the whole run: one loop per case,
// so that the divisions of a ramp are made only where there is one.
void distanceFadesLoop(const Vec4& farDist, const float* d, int count, float* fades) {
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
}

// The highlight of each pixel of a run (before the shadow and the light's
// colour) to `highlight`, from its cosine's square in `halfway`, which it
// may overwrite, and the amount `shown`.
void highlights(const SceneLight& light, float* halfway, const float* shown, int whole,
                float* highlight) {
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
}

// lightRun, the lit pixels put by `sink`.
template <class Sink>
void lightPixels(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
                 int world, const float* base, const float* shadow, bool fade, Sink sink) {
  const int count = pixels.count();
  const float* wx = pixels.varying(world);
  const float* wy = pixels.varying(world + 1);
  const float* wz = pixels.varying(world + 2);
  float facing[kSpanChunk];
  float distance[kSpanChunk];  // from the camera
  float highlight[kSpanChunk];
  const int whole = pixels.wholeCount();
  if (light.specularAmount > 0.0f) {
    float halfway[kSpanChunk];
    float shown[kSpanChunk];
    facingAndHalfway(light, normals, wx, wy, wz, whole, facing, distance, halfway, shown);
    highlights(light, halfway, shown, whole, highlight);
  } else {
    // Without an amount every highlight is 0, and the half vector is not
    // needed.
    facingAndDistance(light, normals, wx, wy, wz, whole, facing, distance);
    std::fill(highlight, highlight + whole, 0.0f);
  }
  // Unshadowed, the direct light and the highlight are the facing and the
  // highlight themselves (times 1 they stay what they are).
  const float* direct = facing;
  const float* shine = highlight;
  float shadowedFacing[kSpanChunk];
  float shadowedHighlight[kSpanChunk];
  if (shadow) {
    for (int i = 0; i < count; ++i) {
      shadowedFacing[i] = facing[i] * shadow[i];
      shadowedHighlight[i] = highlight[i] * shadow[i];
    }
    direct = shadowedFacing;
    shine = shadowedHighlight;
  }
  fade = fade && mayFade(light.farDist);
  float fades[kSpanChunk];
  if (fade) {
    distanceFadesLoop(light.farDist, distance, count, fades);
  }
  // Alpha takes the same path with no light but 1: the base's, masked,
  // then faded.
  const Vec4& mask = light.mask;
  const PixelColours colours = {eachPixel((light.ambient[0] + light.emissive) * mask[0],
                                          (light.ambient[1] + light.emissive) * mask[1],
                                          (light.ambient[2] + light.emissive) * mask[2], mask[3]),
                                eachPixel(light.diffuse[0] * mask[0], light.diffuse[1] * mask[1],
                                          light.diffuse[2] * mask[2], 0.0f)};
  // A run that shows whole (by far the most) leaves its alphas as they are:
  // times 1 they would stay the same.
  const Vec4& m = light.material;
  const Floats material = eachPixel(m[0], m[1], m[2], m[3]);
  if (fade && !allOnes(fades, count)) {
    litPixels<true>(colours, base, material, direct, shine, fades, count, sink);
  } else {
    litPixels<false>(colours, base, material, direct, shine, nullptr, count, sink);
  }
}

// lightRun.
void lightLoop(const RoutinePixels& pixels, const SceneLight& light, const RunDirections& normals,
               int world, const float* base, const float* shadow, bool fade, float* out) {
  lightPixels(pixels, light, normals, world, base, shadow, fade, FloatSink{out});
}

// lightRunColors.
void lightColorsLoop(const RoutinePixels& pixels, const SceneLight& light,
                     const RunDirections& normals, int world, const float* base,
                     const float* shadow, bool fade, std::uint32_t* colors) {
  lightPixels(pixels, light, normals, world, base, shadow, fade, ColorSink{colors});
}

// fadeByDistance.
void fadeLoop(const RoutinePixels& pixels, const SceneLight& light, int world, float* out) {
  const float* wx = pixels.varying(world);
  const float* wy = pixels.varying(world + 1);
  const float* wz = pixels.varying(world + 2);
  const int count = pixels.count();
  if (count <= 0 || !mayFade(light.farDist)) {
    return;  // an empty run, or one that shows whole: nothing to fade
  }
  float distance[kSpanChunk];
  for (int i = 0; i < count; ++i) {
    const float dx = wx[i] - light.camera[0];
    const float dy = wy[i] - light.camera[1];
    const float dz = wz[i] - light.camera[2];
    distance[i] = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  float fades[kSpanChunk];
  distanceFadesLoop(light.farDist, distance, count, fades);
  for (int i = 0; i < count; ++i) {
    out[4 * i + 3] *= fades[i];
  }
}

constexpr SceneLightLoops kLoops = {normalsLoop,     baseColoursLoop,   lightLoop,
                                    lightColorsLoop, distanceFadesLoop, fadeLoop};
