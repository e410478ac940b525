/*
 * Turns shader token streams into the routines that draw in their place, keeps those routines by
 * name, and supplies the texture reads that their vertex and pixel parts call. A name packed by
 * routineShaderTokens is read back by routineNameOf and looked up by routineOfTokens, which falls
 * back to a plain textured routine for names not registered. The registry is built on first use
 * with the sprite routines already in it, so their names are taken before a program can add its
 * own. Pixel parts work on runs of at most kSpanChunk pixels, the size of their stack buffers.
 */
#include "platform/d3d9/rasterizer/ShadingRoutines.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/SpanRenderer.h>
#include <platform/d3d9/sampling/FloatSampler.h>

namespace platform::d3d9 {
namespace {

constexpr DWORD kVersion = 0x0200;
constexpr DWORD kCommentToken = 0xFFFE;
constexpr DWORD kEndToken = 0x0000FFFF;

// The attributes of the sprite routines and of the fallback.
constexpr int kColor = 0;  // red, green, blue, alpha
// u here and v right after it: sample() reads the attribute that texcoord names and the next one,
// so the two must stay adjacent.
constexpr int kUv = 4;
constexpr int kSlot = 6;
constexpr int kSpriteVaryings = 7;
// Colour and u, v alone: without a slot the count ends at 4 + 2 = 6.
constexpr int kFallbackVaryings = 6;

// The sprite routines' constant registers.
constexpr int kView = 0;
constexpr int kProjection = 4;
constexpr int kViewInverse = 8;

// RoutineVertexGroup::lanes in registers: four lanes' floats each turned
// into four rows.
#if defined(__GNUC__) && defined(__x86_64__)
// The four floats at `low` and at `high`, in the two halves.
__attribute__((target("avx2"))) inline __m256 lanePair(const float* low, const float* high) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(low)), _mm_loadu_ps(high), 1);
}

// Transposes eight lanes of four floats. AVX2 unpacks and shuffles work within each 128-bit half,
// so lane i is paired with lane i + 4: the low halves then yield lanes 0-3 and the high halves
// lanes 4-7, already in order.
__attribute__((target("avx2"))) void elementLanesAvx2(const RoutineVertexGroup::Element& e,
                                                      int count, RoutineElementLanes& out) {
  // Lanes past the count read lane 0 instead, so no address beyond the group's vertices is
  // touched. With a count of 5, lanes 5, 6 and 7 repeat lane 0.
  const auto lane = [&e, count](int i) { return e.at(i < count ? i : 0); };
  const __m256 pair0 = lanePair(lane(0), lane(4));
  const __m256 pair1 = lanePair(lane(1), lane(5));
  const __m256 pair2 = lanePair(lane(2), lane(6));
  const __m256 pair3 = lanePair(lane(3), lane(7));
  // Low half after this: x0 x1 y0 y1; xy23 holds x2 x3 y2 y3.
  const __m256 xy01 = _mm256_unpacklo_ps(pair0, pair1);
  const __m256 zw01 = _mm256_unpackhi_ps(pair0, pair1);
  const __m256 xy23 = _mm256_unpacklo_ps(pair2, pair3);
  const __m256 zw23 = _mm256_unpackhi_ps(pair2, pair3);
  // 0x44 joins the lower two floats of both operands (x0 x1 x2 x3), 0xEE the upper two (y0 y1 y2
  // y3).
  _mm256_storeu_ps(out.rows[0].data(), _mm256_shuffle_ps(xy01, xy23, 0x44));
  _mm256_storeu_ps(out.rows[1].data(), _mm256_shuffle_ps(xy01, xy23, 0xEE));
  _mm256_storeu_ps(out.rows[2].data(), _mm256_shuffle_ps(zw01, zw23, 0x44));
  _mm256_storeu_ps(out.rows[3].data(), _mm256_shuffle_ps(zw01, zw23, 0xEE));
}
#endif

void copyAttributes(const RoutineVertex& in, float* out) {
  std::copy(in.color, in.color + 4, out + kColor);
  out[kUv] = in.texcoord[0][0];
  out[kUv + 1] = in.texcoord[0][1];
}

void spriteAttributes(const RoutineVertex& in, float* out) {
  copyAttributes(in, out);
  out[kSlot] = in.texcoord[1][0];
}

// v times the matrix whose rows are the four registers from `m`.
void rowTimes(const float* v, const std::array<float, 4>* m, float* out) {
  // `out` must not overlap `v`: column 0 is written before the later columns read v[0] again.
  for (std::size_t c = 0; c < 4; ++c) {
    out[c] = v[0] * m[0][c] + v[1] * m[1][c] + v[2] * m[2][c] + v[3] * m[3][c];
  }
}

// Leaves the position unwritten, since the fallback keeps RoutinePositions::FixedFunction and the
// device places the vertex itself.
void fallbackVertex(const RoutineVertex& in, const std::array<float, 4>*, float*, float* out) {
  copyAttributes(in, out);
}

void sprite2DVertex(const RoutineVertex& in, const std::array<float, 4>*, float* position,
                    float* out) {
  // Pixel centres lie on whole coordinates: a corner on a whole pixel
  // moves to that pixel's edge.
  position[0] = in.position[0] - 0.5f;
  // A corner at 10 becomes 9.5, the left or top edge of the pixel whose centre is at 10.
  position[1] = in.position[1] - 0.5f;
  position[2] = in.position[2];
  position[3] = in.position[3];
  spriteAttributes(in, out);
}

// Turns the corner about the quad's centre, then applies view and projection in that order. Each
// product goes to an array of its own because rowTimes cannot work in place.
void sprite3DVertex(const RoutineVertex& in, const std::array<float, 4>* constants, float* position,
                    float* out) {
  const float* p = in.position;
  const float* centre = in.texcoord[2];
  // The corner's offset from the centre is a direction: turned, not moved.
  const float offset[4] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2], 0.0f};
  float turned[4];
  // The offset's fourth component of 0 cancels register c11, so a translation there has no effect.
  // With c8 = (0, 1, 0) and c9 = (-1, 0, 0), a corner at offset (1, 1, 0) turns to (-1, 1, 0);
  // about a centre of (10, 0, 0) it lands at (9, 1, 0).
  rowTimes(offset, constants + kViewInverse, turned);
  const float world[4] = {centre[0] + turned[0], centre[1] + turned[1], centre[2] + turned[2],
                          p[3]};
  float view[4];
  rowTimes(world, constants + kView, view);
  rowTimes(view, constants + kProjection, position);
  spriteAttributes(in, out);
}

void colorsOf(const RoutinePixels& pixels, std::uint32_t* out) {
  const float* r = pixels.varying(kColor);
  const float* g = pixels.varying(kColor + 1);
  const float* b = pixels.varying(kColor + 2);
  const float* a = pixels.varying(kColor + 3);
  for (int i = 0; i < pixels.count(); ++i) {
    // Alpha comes first in the packed word though it is the last of the four attributes.
    out[i] = packArgb(unitToByte(a[i]), unitToByte(r[i]), unitToByte(g[i]), unitToByte(b[i]));
  }
}

void fallbackPixel(const RoutinePixels& pixels, std::uint32_t* colors, std::uint8_t*) {
  std::uint32_t texels[kSpanChunk];
  std::uint32_t diffuse[kSpanChunk];
  pixels.sample(0, 0, pixels.count(), texels);
  colorsOf(pixels, diffuse);
  rasterKernels().modulate(texels, diffuse, pixels.count(), colors);
}

// The sampler a slot coordinate picks: interpolation may leave it a
// little off the whole number every corner carries.
int slotOf(float slot) {
  // Written as a negated comparison because every comparison with NaN is false: NaN enters this
  // branch, as do negative slots.
  if (!(slot >= 0.5f)) {
    return 0;  // NaN as well
  }
  if (slot >= 2.5f) {
    return 3;
  }
  // 1.49 gives sampler 1 and 1.5 gives sampler 2.
  return slot >= 1.5f ? 2 : 1;
}

// Samples in stretches of pixels that share a slot, so a run within one sprite costs a single
// sample() call. The alpha test is a template parameter, which leaves the untested version without
// that loop and without any write to `live`.
template <bool kAlphaTest>
void spritePixel(const RoutinePixels& pixels, std::uint32_t* colors, std::uint8_t* live) {
  const int count = pixels.count();
  const float* slots = pixels.varying(kSlot);
  std::uint32_t texels[kSpanChunk];
  // Slots 0 0 2 2 2 become sample(0, 0, 2) and sample(2, 2, 3); each stretch lands at its own
  // offset in `texels`, keeping pixel order.
  for (int i = 0; i < count;) {
    const int slot = slotOf(slots[i]);
    int end = i + 1;
    while (end < count && slotOf(slots[end]) == slot) {
      ++end;
    }
    pixels.sample(slot, i, end - i, texels + i);
    i = end;
  }
  std::uint32_t diffuse[kSpanChunk];
  colorsOf(pixels, diffuse);
  rasterKernels().modulate(texels, diffuse, count, colors);
  if constexpr (kAlphaTest) {
    // Tests the modulated colour, not the texel: alpha 127 is dropped, 128 kept. Kept pixels leave
    // their `live` entry as the caller set it.
    for (int i = 0; i < count; ++i) {
      if (alphaOf(colors[i]) < kRoutineAlphaThreshold) {
        live[i] = 0;
      }
    }
  }
}

// `discards` and the choice of pixel part come from the same flag, so a routine that clears `live`
// also declares it. `outputs` stays 0, as valid() demands of a routine with a 32-bit pixel part.
ShadingRoutine spriteRoutine(const char* name, RoutinePositions positions, bool alphaTest) {
  ShadingRoutine r;
  r.name = name;
  r.positions = positions;
  r.varyings = kSpriteVaryings;
  r.texcoord = kUv;
  // Bits 0-3, the whole range slotOf can return.
  r.samplers = 0xF;
  r.discards = alphaTest;
  r.vertex = positions == RoutinePositions::Screen ? sprite2DVertex : sprite3DVertex;
  r.pixel = alphaTest ? spritePixel<true> : spritePixel<false>;
  return r;
}

// Kept out of the registry, so its name stays free for a program to register and find() does not
// return it by that name.
ShadingRoutine makeFallback() {
  ShadingRoutine r;
  r.name = "fallback";
  r.varyings = kFallbackVaryings;
  r.texcoord = kUv;
  r.samplers = 0x1;
  r.vertex = fallbackVertex;
  r.pixel = fallbackPixel;
  return r;
}

bool validName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxRoutineName &&
         name.find('\0') == std::string_view::npos;
}

bool valid(const ShadingRoutine& r) {
  // Both u and v must be among the attributes written: texcoord 4 needs at least 6 varyings.
  const bool sampling = r.texcoord >= 0 && r.texcoord + 2 <= r.varyings;
  // `shade` takes precedence: when it is set, `pixel` is not looked at and 1-4 outputs are
  // required.
  const bool pixelPart = r.shade ? r.outputs >= 1 && r.outputs <= kRoutineOutputs
                                 : r.pixel != nullptr && r.outputs == 0;
  // The 32-bit part samples at its texture coordinates.
  const bool samplersFit = r.shade ? r.samplers <= 0xFFFF : (r.samplers == 0 || sampling);
  return validName(r.name) && r.vertex && pixelPart && r.varyings >= 0 &&
         r.varyings <= kMaxVaryings && r.samplers <= 0xFFFF && r.vertexSamplers <= 0xF &&
         (r.texcoord == -1 || sampling) && samplersFit;
}

// Owns the routines and indexes them by name. Entries are never removed or changed after being
// added, so a pointer from find() may be used after the lock is released.
class Registry {
 public:
  Registry() {
    add(spriteRoutine("Render2D", RoutinePositions::Screen, false));
    add(spriteRoutine("Render2DAlpha", RoutinePositions::Screen, false));
    add(spriteRoutine("Render3D", RoutinePositions::Clip, false));
    add(spriteRoutine("Render3DAlpha", RoutinePositions::Clip, false));
    add(spriteRoutine("Render3DAlphaTest", RoutinePositions::Clip, true));
  }

  bool add(const ShadingRoutine& routine) {
    std::lock_guard lock(mutex_);
    // Checking the name and inserting happen under one lock, so of two threads adding the same
    // name only one succeeds.
    if (!valid(routine) || byName_.count(routine.name)) {
      return false;
    }
    // A deque never moves what it holds: shaders keep pointers.
    routines_.push_back(routine);
    // Points at the stored copy, not at the caller's routine, which may go away after the call.
    byName_.emplace(routine.name, &routines_.back());
    return true;
  }

  const ShadingRoutine* find(std::string_view name) {
    std::lock_guard lock(mutex_);
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::deque<ShadingRoutine> routines_;
  // std::less<> lets find() look up a string_view without building a string.
  std::map<std::string, const ShadingRoutine*, std::less<>> byName_;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

void RoutineVertex::fetch(int s, float u, float v, float lod, float* rgba) const {
  if (!samplers || s < 0 || s >= kRoutineVertexSamplers) {
    std::fill(rgba, rgba + 4, 1.0f);
    return;
  }
  const SamplerSetup& sampler = samplers[s];
  sampleFloats(sampler, chooseLod(sampler, lod), &u, &v, 1, rgba);
}

// Copies pointers, not floats: the result is usable only while the group's vertex data stays in
// place. `i` is not checked and must be below `count`.
RoutineVertex RoutineVertexGroup::vertex(int i) const {
  RoutineVertex v;
  v.position = position.at(i);
  v.normal = normal.at(i);
  v.tangent = tangent.at(i);
  v.binormal = binormal.at(i);
  v.color = color.at(i);
  for (std::size_t n = 0; n < texcoord.size(); ++n) {
    v.texcoord[n] = texcoord[n].at(i);
  }
  v.instance = instance[static_cast<std::size_t>(i)];
  v.samplers = samplers;
  return v;
}

void RoutineVertexGroup::lanes(const Element& e, RoutineElementLanes& out) const {
#if defined(__GNUC__) && defined(__x86_64__)
  if (hasAvx2()) {
    elementLanesAvx2(e, count, out);
    return;
  }
#endif
  // Same result as the AVX2 path, including lane 0 standing in for lanes past the count.
  for (std::size_t i = 0; i < static_cast<std::size_t>(kRoutineVertexLanes); ++i) {
    const float* at = e.at(static_cast<int>(i) < count ? static_cast<int>(i) : 0);
    for (std::size_t c = 0; c < 4; ++c) {
      out.rows[c][i] = at[c];
    }
  }
}

const std::array<float, 4>* RoutinePixels::constants() const {
  return pipeline_.pixelConstants;
}

const RoutineDraw& RoutinePixels::draw() const {
  return pipeline_.routineDraw;
}

void RoutinePixels::sampleFloats(int s, int k, int first, int n, float* rgba) const {
  if (s < 0 || s >= static_cast<int>(kPixelSamplers)) {
    std::fill(rgba, rgba + 4 * static_cast<std::ptrdiff_t>(n), 1.0f);
    return;
  }
  const SamplerSetup& sampler = pipeline_.samplers[static_cast<std::size_t>(s)];
  const float* u = varying(k) + first;
  const float* v = varying(k + 1) + first;
  // With a single level to read, the footprint cannot change the outcome, so the per-pixel choice
  // is skipped.
  if (sampler.readsOneLevel()) {
    d3d9::sampleFloats(sampler, chooseLod(sampler, 0.0f), u, v, n, rgba);
    return;
  }
  d3d9::sampleFloats(sampler, lodCodes(sampler, k, first, n), u, v, n, rgba);
}

// Returns one level code per pixel, reusing an earlier answer of this run where the key matches.
// The pointer leads into choices_ and holds until that entry is overwritten, so use it before
// asking for more. The cache changes inside a const method without a lock: one RoutinePixels must
// not be shared between threads.
const std::int32_t* RoutinePixels::lodCodes(const SamplerSetup& sampler, int k, int first,
                                            int n) const {
  static_assert(kChoiceLanes == kSpanChunk);
  const AttributePlane& pu = item_.varyings[static_cast<std::size_t>(k)];
  const AttributePlane& pv = item_.varyings[static_cast<std::size_t>(k + 1)];
  const auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  // Planes of the same bits give attributes of the same bits, and so the
  // same choices.
  const ChoiceKey key = {bits(pu.origin),
                         bits(pu.dx),
                         bits(pu.dy),
                         bits(pv.origin),
                         bits(pv.dx),
                         bits(pv.dy),
                         static_cast<std::uint32_t>(first),
                         static_cast<std::uint32_t>(n),
                         static_cast<std::uint32_t>(sampler.width),
                         static_cast<std::uint32_t>(sampler.height),
                         static_cast<std::uint32_t>(sampler.firstLevel),
                         static_cast<std::uint32_t>(sampler.lastLevel),
                         bits(sampler.lodBias),
                         sampler.mip};
  // Stops at choicesKept_ because entries beyond it have never been filled.
  for (int c = 0; c < choicesKept_; ++c) {
    if (choices_[static_cast<std::size_t>(c)].key == key) {
      return choices_[static_cast<std::size_t>(c)].codes.data();
    }
  }
  // Entries are replaced in turn, 0, 1, 2, 3, then 0 again, so the oldest answer goes first.
  Choices& kept = choices_[static_cast<std::size_t>(nextChoices_)];
  nextChoices_ = (nextChoices_ + 1) % static_cast<int>(choices_.size());
  choicesKept_ = std::min(choicesKept_ + 1, static_cast<int>(choices_.size()));
  kept.key = key;
  d3d9::lodCodes(sampler, item_, k, varying(k) + first, varying(k + 1) + first, w_ + first, n,
                 kept.codes.data());
  return kept.codes.data();
}

void RoutinePixels::sampleFloatsAt(int s, int n, const float* u, const float* v, float lod,
                                   float* rgba) const {
  if (s < 0 || s >= static_cast<int>(kPixelSamplers)) {
    std::fill(rgba, rgba + 4 * static_cast<std::ptrdiff_t>(n), 1.0f);
    return;
  }
  const SamplerSetup& sampler = pipeline_.samplers[static_cast<std::size_t>(s)];
  d3d9::sampleFloats(sampler, chooseLod(sampler, lod), u, v, n, rgba);
}

void RoutinePixels::textureSize(int s, int& width, int& height) const {
  width = 0;
  height = 0;
  if (s < 0 || s >= static_cast<int>(kPixelSamplers)) {
    return;
  }
  const SamplerSetup& sampler = pipeline_.samplers[static_cast<std::size_t>(s)];
  // Either kind of storage counts as a texture; otherwise the size stays 0 x 0.
  if (sampler.hasTexels() || sampler.hasFloats()) {
    width = sampler.width;
    height = sampler.height;
  }
}

void RoutinePixels::sampleCube(int s, int n, const float* x, const float* y, const float* z,
                               float lod, float* rgba) const {
  if (s < 0 || s >= static_cast<int>(kPixelSamplers)) {
    std::fill(rgba, rgba + 4 * static_cast<std::ptrdiff_t>(n), 1.0f);
    return;
  }
  d3d9::sampleCube(pipeline_.samplers[static_cast<std::size_t>(s)], lod, x, y, z, n, rgba);
}

void RoutinePixels::sample(int s, int first, int n, std::uint32_t* out) const {
  const auto stage = static_cast<std::size_t>(s);
  // The range check precedes the array read, and a bad sampler gives -1, which also short-circuits
  // the test below before it indexes the samplers.
  const int t = s >= 0 && stage < kTextureStages ? pipeline_.varyings.texcoord[stage] : -1;
  if (t < 0 || !pipeline_.samplers[stage].hasTexels()) {
    std::fill(out, out + n, 0xFFFFFFFFu);
    return;
  }
  sampleVaryings(pipeline_.samplers[stage], item_, item_.lod[stage], t, varying(t) + first,
                 varying(t + 1) + first, w_ + first, n, out);
}

bool registerShadingRoutine(const ShadingRoutine& routine) {
  return registry().add(routine);
}

const ShadingRoutine* findShadingRoutine(std::string_view name) {
  return registry().find(name);
}

const ShadingRoutine& fallbackShadingRoutine() {
  static const ShadingRoutine fallback = makeFallback();
  return fallback;
}

std::vector<DWORD> routineShaderTokens(DWORD kind, std::string_view name) {
  if ((kind != kVertexShaderKind && kind != kPixelShaderKind) || !validName(name)) {
    return {};
  }
  // "Render2D" has 8 characters and takes 8 / 4 + 1 = 3 words, the last all zero; "Render3DAlpha"
  // has 13 and takes 4.
  const std::size_t nameWords = name.size() / 4 + 1;  // room for the ending 0 byte
  // Counts the magic word and the name, not the end token: 4 for "Render2D", making word 1
  // 0x0004FFFE. The longest name gives 65, well within the 15 bits that routineNameOf reads.
  const auto follows = static_cast<DWORD>(1 + nameWords);
  std::vector<DWORD> tokens = {(kind << 16) | kVersion, (follows << 16) | kCommentToken,
                               kRoutineMagic};
  for (std::size_t w = 0; w < nameWords; ++w) {
    DWORD word = 0;
    for (std::size_t b = 0; b < 4 && 4 * w + b < name.size(); ++b) {
      // The first character goes in the lowest byte, so "Rend" packs to 0x646E6552. Going through
      // unsigned char keeps characters from 0x80 up from sign-extending over the other bytes.
      word |= static_cast<DWORD>(static_cast<unsigned char>(name[4 * w + b])) << (8 * b);
    }
    tokens.push_back(word);
  }
  tokens.push_back(kEndToken);
  return tokens;
}

// Ignores the version token, so vertex and pixel streams read alike. `name` is written only once a
// 0 byte is found; an empty name clears it and still returns false.
bool routineNameOf(const std::vector<DWORD>& tokens, std::string& name) {
  if (tokens.size() < 4 || (tokens[1] & 0xFFFF) != kCommentToken || tokens[2] != kRoutineMagic) {
    return false;
  }
  // The length counts from word 2: a length of 4 gives end = 6, so the name lies in words 3 to 5.
  const std::size_t end = 2 + ((tokens[1] >> 16) & 0x7FFF);  // one past the comment
  if (end > tokens.size()) {
    return false;
  }
  std::string read;
  for (std::size_t i = 3; i < end; ++i) {
    for (int b = 0; b < 4; ++b) {
      const char c = static_cast<char>((tokens[i] >> (8 * b)) & 0xFF);
      if (c == '\0') {
        name = read;
        return !read.empty();
      }
      read.push_back(c);
    }
  }
  return false;  // never ended
}

// The lookup happens at this call: registering the name later does not change a fallback already
// returned.
const ShadingRoutine* routineOfTokens(const std::vector<DWORD>& tokens) {
  std::string name;
  if (!routineNameOf(tokens, name)) {
    return nullptr;
  }
  const ShadingRoutine* routine = findShadingRoutine(name);
  return routine ? routine : &fallbackShadingRoutine();
}

}  // namespace platform::d3d9
