// Post effects: full-screen image operations drawn as a pre-transformed
// quad (positions as given, texture coordinate set 0 the image position).
// They read the previous result (s0 g_Textur_SRC), the kept image (s1
// g_Textur_ORG) and an extra image (s2 g_Textur_EXTRA; a depth image
// holding z / w for the depth-driven routines), with the post effect's
// parameters: g_Vec4_Param1-5 at c32-c36, g_Float_Param1-5 at c37-c41,
// g_ZminMaxQuo (near, far, far / near) at c42, g_Matrix_Param1-5 at
// c48-c67, g_time at c24.
//
//   "PostBlur"        a 9-tap Gaussian along the texel steps g_BlurTexels
//                     (c43-c46, 1-4 texels out), spread by g_Float_Param1
//                     (0 counts as 1)
//   "PostDOFCombine"  the kept image blended towards the blurred source by
//                     the distance from the focus
//   "PostMask"        source and destination blended through a mask
//   "PostMotionBlur"  20 taps of the source along each pixel's movement
//                     since the frame before
//   "PostWeather"     falling streaks over the source
//   "PostGodrays"     light shafts from the sun's place on the screen
//
// Each pixel depends on its own inputs only, so any number of threads
// draws the same picture.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <shading/SceneRoutines.h>

#include <platform/d3d9/sampling/Sampler.h>

namespace Zelvo::shading {
namespace {

namespace post_registers {
constexpr int kVec4 = scene_registers::kFamily;  // g_Vec4_Param1-5
constexpr int kFloat = kVec4 + 5;                // g_Float_Param1-5, in x
constexpr int kZminMaxQuo = kVec4 + 10;          // g_ZminMaxQuo
constexpr int kBlurTexels = kVec4 + 11;          // g_BlurTexels[4] ("PostBlur")
constexpr int kMatrix = kVec4 + 16;              // g_Matrix_Param1-5, four rows each
}  // namespace post_registers

namespace post_samplers {
constexpr int kSource = 0;    // g_Textur_SRC
constexpr int kOriginal = 1;  // g_Textur_ORG
constexpr int kExtra = 2;     // g_Textur_EXTRA
}  // namespace post_samplers

constexpr int kPostUv = 0;
constexpr int kPostVaryings = 4;  // both texture coordinate sets

struct PostRun {
  const RoutinePixels& pixels;
  const Vec4* c;
  int count;
  const float* u;
  const float* v;

  explicit PostRun(const RoutinePixels& p)
      : pixels(p),
        c(p.constants()),
        count(p.count()),
        u(p.varying(kPostUv)),
        v(p.varying(kPostUv + 1)) {}

  const Vec4& vec4(int i) const { return c[post_registers::kVec4 + i]; }
  float param(int i) const { return c[post_registers::kFloat + i][0]; }
  const Vec4* matrix(int i) const { return c + post_registers::kMatrix + 4 * i; }
  // Sampler s at the pixels' own positions.
  void sample(int s, float* rgba) const { pixels.sampleFloatsAt(s, count, u, v, 0.0f, rgba); }
  // Sampler s at the pixels' positions moved by (du, dv).
  void sampleShifted(int s, float du, float dv, float* rgba) const {
    float tu[kSpanChunk];
    float tv[kSpanChunk];
    for (int i = 0; i < count; ++i) {
      tu[i] = u[i] + du;
      tv[i] = v[i] + dv;
    }
    pixels.sampleFloatsAt(s, count, tu, tv, 0.0f, rgba);
  }
};

void postVertex(const RoutineVertex& in, const Vec4*, float* position, float* out) {
  std::copy(in.position, in.position + 4, position);
  out[kPostUv] = in.texcoord[0][0];
  out[kPostUv + 1] = in.texcoord[0][1];
  out[kPostUv + 2] = in.texcoord[1][0];
  out[kPostUv + 3] = in.texcoord[1][1];
}

// The red channel of the extra image: z / w of the scene; far without an
// image.
void postDepth(const PostRun& run, float* depth) {
  int width = 0;
  int height = 0;
  run.pixels.textureSize(post_samplers::kExtra, width, height);
  if (width == 0) {
    std::fill(depth, depth + run.count, 1.0f);
    return;
  }
  float texels[4 * kSpanChunk];
  run.sample(post_samplers::kExtra, texels);
  for (int i = 0; i < run.count; ++i) {
    depth[i] = texels[4 * i];
  }
}

float postLuminance(const float* rgb) {
  return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
}

// --- PostBlur -------------------------------------------------------------

constexpr float kBlurWeights[5] = {0.2270270f, 0.1945946f, 0.1216216f, 0.0540541f, 0.0162162f};

void blurPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const PostRun run(pixels);
  const float spread = run.param(0) != 0.0f ? run.param(0) : 1.0f;
  float* o = out[0];
  float taps[4 * kSpanChunk];
  run.sample(post_samplers::kSource, taps);
  for (int i = 0; i < 4 * run.count; ++i) {
    o[i] = taps[i] * kBlurWeights[0];
  }
  for (int k = 0; k < 4; ++k) {
    const Vec4& step = run.c[post_registers::kBlurTexels + k];
    for (const float side : {1.0f, -1.0f}) {
      run.sampleShifted(post_samplers::kSource, side * spread * step[0], side * spread * step[1],
                        taps);
      for (int i = 0; i < 4 * run.count; ++i) {
        o[i] += taps[i] * kBlurWeights[k + 1];
      }
    }
  }
}

// --- PostDOFCombine -------------------------------------------------------

void dofPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const PostRun run(pixels);
  const Vec4& nearFar = run.c[post_registers::kZminMaxQuo];
  const float zNear = nearFar[0];
  const float zFar = nearFar[1];
  const float range = zFar - zNear;
  const float focus = run.param(0);
  const Vec4& blurShape = run.vec4(0);  // x the largest blur, y how fast it grows
  float sharp[4 * kSpanChunk];
  float blurred[4 * kSpanChunk];
  float depth[kSpanChunk];
  run.sample(post_samplers::kOriginal, sharp);
  run.sample(post_samplers::kSource, blurred);
  postDepth(run, depth);
  for (int i = 0; i < run.count; ++i) {
    // z / w back to the distance from the eye, in units of the range.
    const float below = zFar - depth[i] * range;
    const float distance = below > 0.0f ? zNear * zFar / below : zFar;
    const float blur =
        saturate(saturate(std::fabs(distance / range - focus) * blurShape[1]) * blurShape[0]);
    for (int c = 0; c < 4; ++c) {
      out[0][4 * i + c] = mix(sharp[4 * i + c], blurred[4 * i + c], blur);
    }
  }
}

// --- PostMask -------------------------------------------------------------

// Which image each of source, destination and mask is.
void maskImage(const PostRun& run, int which, float* rgba) {
  const int kind = static_cast<int>(run.param(which));
  if (kind >= 1 && kind <= 3) {
    const int samplers[3] = {post_samplers::kExtra, post_samplers::kOriginal,
                             post_samplers::kSource};
    run.sample(samplers[kind - 1], rgba);
    return;
  }
  const Vec4& color = run.vec4(which);
  for (int i = 0; i < run.count; ++i) {
    std::copy(color.begin(), color.end(), rgba + 4 * i);
  }
}

// Inversion (of the colour) and an alpha given instead of the image's.
void maskModify(const PostRun& run, int which, float* rgba) {
  const bool invert = run.vec4(3)[static_cast<std::size_t>(which)] > 0.5f;
  const float alpha = run.vec4(4)[static_cast<std::size_t>(which)];
  for (int i = 0; i < run.count; ++i) {
    float* p = rgba + 4 * i;
    if (invert) {
      p[0] = 1.0f - p[0];
      p[1] = 1.0f - p[1];
      p[2] = 1.0f - p[2];
    }
    if (alpha >= 0.0f) {
      p[3] = alpha;
    }
  }
}

void maskPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const PostRun run(pixels);
  float images[3][4 * kSpanChunk];
  for (int which = 0; which < 3; ++which) {
    maskImage(run, which, images[which]);
    maskModify(run, which, images[which]);
  }
  const bool swapped = run.vec4(3)[3] > 0.5f;
  const float* source = images[swapped ? 1 : 0];
  const float* destination = images[swapped ? 0 : 1];
  const float* mask = images[2];
  const bool onlyAlpha = run.vec4(4)[3] < 0.0f;
  const bool alphaBlend = run.param(3) > 0.5f;
  for (int i = 0; i < run.count; ++i) {
    const float* s = source + 4 * i;
    const float* d = destination + 4 * i;
    const float* m = mask + 4 * i;
    const float sourceAlpha = alphaBlend ? s[3] : 1.0f;
    for (int c = 0; c < 3; ++c) {
      const float weight = saturate((onlyAlpha ? m[3] : m[c]) * sourceAlpha);
      out[0][4 * i + c] = mix(d[c], s[c], weight);
    }
    out[0][4 * i + 3] = mix(d[3], s[3], saturate(m[3]));
  }
}

// --- PostMotionBlur -------------------------------------------------------

constexpr int kMotionTaps = 20;

void motionPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const PostRun run(pixels);
  const float strength = run.param(0);  // per tap
  const float longest = run.param(1);   // per tap, in image widths
  float depth[kSpanChunk];
  postDepth(run, depth);
  float stepU[kSpanChunk];
  float stepV[kSpanChunk];
  for (int i = 0; i < run.count; ++i) {
    const Vec4 world = transformRow(
        {run.u[i] * 2.0f - 1.0f, 1.0f - run.v[i] * 2.0f, depth[i], 1.0f}, run.matrix(0));
    const Vec4 before = transformRow(world, run.matrix(1));
    stepU[i] = 0.0f;
    stepV[i] = 0.0f;
    if (before[3] > 0.0f && world[3] != 0.0f) {
      const float u = before[0] / before[3] * 0.5f + 0.5f;
      const float v = 0.5f - before[1] / before[3] * 0.5f;
      float du = (run.u[i] - u) * strength;
      float dv = (run.v[i] - v) * strength;
      const float length = std::sqrt(du * du + dv * dv);
      if (longest > 0.0f && length > longest) {
        du *= longest / length;
        dv *= longest / length;
      }
      stepU[i] = du;
      stepV[i] = dv;
    }
  }
  std::fill(out[0], out[0] + 4 * run.count, 0.0f);
  float tu[kSpanChunk];
  float tv[kSpanChunk];
  float taps[4 * kSpanChunk];
  for (int t = 0; t < kMotionTaps; ++t) {
    for (int i = 0; i < run.count; ++i) {
      tu[i] = run.u[i] - stepU[i] * static_cast<float>(t);
      tv[i] = run.v[i] - stepV[i] * static_cast<float>(t);
    }
    pixels.sampleFloatsAt(post_samplers::kSource, run.count, tu, tv, 0.0f, taps);
    for (int i = 0; i < 4 * run.count; ++i) {
      out[0][i] += taps[i] / kMotionTaps;
    }
  }
}

// --- PostWeather ----------------------------------------------------------

// A well-mixed number in 0..1 for a whole number.
float weatherHash(std::int32_t n) {
  auto x = static_cast<std::uint32_t>(n) * 0x9E3779B1u;
  x ^= x >> 15;
  x *= 0x85EBCA77u;
  x ^= x >> 13;
  return static_cast<float>(x & 0xFFFFFFu) / 16777216.0f;
}

// Half the width of a streak, in columns.
constexpr float kWeatherStreakWidth = 0.08f;

void weatherPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const PostRun run(pixels);
  const Vec4& color = run.vec4(0);   // w how strongly the streaks show
  const Vec4& layout = run.vec4(1);  // columns, rows, fall speed
  const float length = saturate(run.vec4(2)[1]);
  const Vec4& eye = run.vec4(3);
  const Vec4* turn = run.matrix(0);
  // The camera's heading from the turn about y, as a share of a circle.
  const float heading = std::atan2(turn[0][2], turn[0][0]) / 6.2831853f;
  const float time = run.c[scene_registers::kTime][0];
  float source[4 * kSpanChunk];
  run.sample(post_samplers::kSource, source);
  for (int i = 0; i < run.count; ++i) {
    const float x = (run.u[i] + heading + eye[0] + eye[2]) * layout[0];
    const float column = std::floor(x);
    const auto id = static_cast<std::int32_t>(column);
    const float y = run.v[i] * layout[1] - time * layout[2] + eye[1] + weatherHash(id) * layout[1];
    const float phase = y - std::floor(y);
    const float across = std::fabs(x - column - 0.5f);
    float streak = 0.0f;
    if (length > 0.0f && phase < length && across < kWeatherStreakWidth) {
      streak = 1.0f - phase / length;
    }
    const float alpha = saturate(streak * color[3]);
    for (int c = 0; c < 3; ++c) {
      out[0][4 * i + c] = mix(source[4 * i + c], color[static_cast<std::size_t>(c)], alpha);
    }
    out[0][4 * i + 3] = source[4 * i + 3];
  }
}

// --- PostGodrays ----------------------------------------------------------

constexpr int kGodrayTaps = 16;
// Only what is brighter than this sends out light.
constexpr float kGodrayThreshold = 0.6f;

void godrayPixels(const RoutinePixels& pixels, const RoutineOutputs& out, std::uint8_t*) {
  const PostRun run(pixels);
  const Vec4& sun = run.vec4(0);
  const float strength = run.param(0);
  const float linear = run.param(1);
  const float decay = saturate(run.param(2));
  const float reach = run.param(3);
  // Facing away from the sun, no shafts.
  const float facing = saturate(1.0f - run.param(4) / 90.0f);
  const Vec4& color = run.vec4(4);
  float source[4 * kSpanChunk];
  run.sample(post_samplers::kSource, source);
  float rays[kSpanChunk] = {};
  float tu[kSpanChunk];
  float tv[kSpanChunk];
  float taps[4 * kSpanChunk];
  float weight = 1.0f;
  for (int t = 0; t < kGodrayTaps; ++t) {
    const float along = reach * static_cast<float>(t) / kGodrayTaps;
    for (int i = 0; i < run.count; ++i) {
      tu[i] = run.u[i] + (sun[0] - run.u[i]) * along;
      tv[i] = run.v[i] + (sun[1] - run.v[i]) * along;
    }
    pixels.sampleFloatsAt(post_samplers::kSource, run.count, tu, tv, 0.0f, taps);
    for (int i = 0; i < run.count; ++i) {
      rays[i] += std::max(postLuminance(taps + 4 * i) - kGodrayThreshold, 0.0f) * weight;
    }
    weight *= decay;
  }
  for (int i = 0; i < run.count; ++i) {
    const float du = sun[0] - run.u[i];
    const float dv = sun[1] - run.v[i];
    const float falloff = saturate(1.0f - linear * std::sqrt(du * du + dv * dv));
    const float amount = rays[i] / kGodrayTaps * strength * falloff * facing;
    for (int c = 0; c < 3; ++c) {
      out[0][4 * i + c] = source[4 * i + c] + amount * color[static_cast<std::size_t>(c)];
    }
    out[0][4 * i + 3] = source[4 * i + 3];
  }
}

ShadingRoutine postRoutine(const char* name, std::uint32_t samplers,
                           void (*shade)(const RoutinePixels&, const RoutineOutputs&,
                                         std::uint8_t*)) {
  ShadingRoutine r;
  r.name = name;
  r.positions = RoutinePositions::Screen;
  r.varyings = kPostVaryings;
  r.samplers = samplers;
  r.vertex = postVertex;
  r.outputs = 1;
  r.shade = shade;
  return r;
}

}  // namespace

std::vector<ShadingRoutine> postRoutines() {
  using namespace post_samplers;
  constexpr std::uint32_t source = 1u << kSource;
  constexpr std::uint32_t original = 1u << kOriginal;
  constexpr std::uint32_t extra = 1u << kExtra;
  return {postRoutine("PostBlur", source, blurPixels),
          postRoutine("PostDOFCombine", source | original | extra, dofPixels),
          postRoutine("PostMask", source | original | extra, maskPixels),
          postRoutine("PostMotionBlur", source | extra, motionPixels),
          postRoutine("PostWeather", source, weatherPixels),
          postRoutine("PostGodrays", source, godrayPixels)};
}

}  // namespace Zelvo::shading
