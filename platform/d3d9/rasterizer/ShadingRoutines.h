#pragma once
// Built-in shading routines: what runs on this device in place of shader
// programs, which cannot be compiled or run here.
//
// A routine has a vertex part (one fetched vertex and the vertex shader's
// float constants in; a position and the attributes it passes on out) and
// a pixel part (the interpolated attributes of a run of pixels, the pixel
// shader's float constants and the bound samplers in; colours out, and
// which pixels to drop). Both are plain functions called once per vertex
// (or, where the routine offers its vertex part for groups of vertices,
// once per group of up to kRoutineVertexLanes) and once per run of up to
// kSpanChunk pixels: nothing is called per pixel. What the pixel part works out from the constants
// alone (a light's direction, a material) it may work out once per draw instead, in an optional
// prepare step that the device calls before the draw's first pixel and whose result every run of
// the draw reads (RoutineDraw). Everything after the pixel part is the device's as for fixed
// function: the alpha test, stencil and depth, blending, the write mask, culling, clipping,
// targets.
//
// A pixel part comes in one of two forms. `pixel` writes one 32-bit
// colour per pixel to render target 0, the fixed-function pipeline's
// precision (the sprite routines). `shade` writes red, green, blue, alpha
// floats for up to four render targets at once (output t to target t):
// float targets keep them as floats, unclamped, blended in floats; other
// targets get them converted as any colour. Both may sample any of the
// pixel samplers 0-15 they declare, at interpolated or computed
// coordinates, as 32-bit words or as floats (FloatSampler.h: float
// formats keep their precision, cube textures are sampled by direction).
// The vertex part may fetch texels of the vertex samplers it declares
// (D3DVERTEXTEXTURESAMPLER0-3) at coordinates it computes.
//
// Which routine draws: a shader made from a token stream that names a
// routine (below) carries it. A draw runs the routine of its pixel shader,
// or, without one, of its vertex shader, and then runs both of that
// routine's parts. A shader made from any other token stream names none
// and is ignored as before (fixed function draws). A stream naming a
// routine nobody registered gets the fallback routine: textured by
// sampler 0 at texture coordinate set 0, modulated by the vertex colour,
// positions as fixed function places them, unlit.
//
// Token streams naming a routine (DWORDs, little-endian as all tokens):
//   word 0        version token: 0xFFFE0200 (vertex) or 0xFFFF0200 (pixel)
//   word 1        comment token: (n << 16) | 0xFFFE, n = words that follow
//   word 2        kRoutineMagic, the bytes "ZRTN"
//   words 3..n+1  the routine's name in 8-bit characters, in order, ended by
//                 a 0 byte and padded with 0 bytes to a whole word
//   word n+2      end token 0x0000FFFF
// Such a stream is an ordinary shader stream with one comment, so the
// device keeps and hands it back (GetFunction) like any other.
//
// The registry holds routines by name (case matters, as in effect files)
// and starts with the sprite routines:
//   "Render2D", "Render2DAlpha"   screen positions (x, y, z, 1/w); x and y
//                                 move by -0.5 so that a quad whose corners
//                                 lie on whole pixels maps texels to pixels
//                                 one to one
//   "Render3D", "Render3DAlpha",  world positions turned about the quad's
//   "Render3DAlphaTest"           centre (texture coordinate set 2) by
//                                 c8-c11, then through the view (c0-c3) and
//                                 the projection (c4-c7); a constant
//                                 register holds one matrix row, and row
//                                 vectors are multiplied from the left
// Each of them samples one of samplers 0-3, chosen per vertex by the first
// coordinate of texture coordinate set 1 (rounded; outside 0..3 it takes
// the nearest end), at texture coordinate set 0, and modulates it by the
// vertex colour. "Render3DAlphaTest" also drops pixels whose alpha is below
// kRoutineAlphaThreshold. The names tell the effect that chose them what
// else to set (blending, depth); the routines themselves differ only as
// said here. Every other routine is the program's: it registers them
// before its effects draw with them (the 3D scene's live in shading/).

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <platform/d3d9/D3D9Types.h>

namespace platform::d3d9 {

struct DrawPipeline;
struct SamplerSetup;
struct TriangleItem;

constexpr DWORD kVertexShaderKind = 0xFFFE;
constexpr DWORD kPixelShaderKind = 0xFFFF;
constexpr DWORD kRoutineMagic = 0x4E54525A;  // "ZRTN"
constexpr std::size_t kMaxRoutineName = 255;
// "Render3DAlphaTest" keeps pixels whose alpha is at least this (of 255).
constexpr std::uint32_t kRoutineAlphaThreshold = 128;

// Where a vertex part's position goes. FixedFunction: the part writes
// none; the vertex's own is pre-transformed or goes through the bound
// transforms, as without shaders.
enum class RoutinePositions : std::uint8_t {
  FixedFunction,
  Screen,  // screen x, y, depth and 1/w, as a pre-transformed vertex
  Clip,    // clip space, then through the viewport
};

// Render targets a `shade` part writes at most, and vertex samplers.
constexpr int kRoutineOutputs = 4;
constexpr int kRoutineVertexSamplers = 4;
constexpr std::size_t kRoutineVertexConstants = 256;  // the vertex shader's float registers

// One fetched vertex as four floats per element, missing components
// (0, 0, 0, 1); a missing position, normal, tangent, binormal or texture
// coordinate set reads (0, 0, 0, 1), a missing colour opaque white.
struct RoutineVertex {
  const float* position = nullptr;
  const float* normal = nullptr;
  const float* tangent = nullptr;
  const float* binormal = nullptr;
  const float* color = nullptr;            // diffuse, red, green, blue, alpha in 0..1
  std::array<const float*, 8> texcoord{};  // sets 0-7
  UINT instance = 0;                       // of an instanced draw
  const SamplerSetup* samplers = nullptr;  // the vertex samplers, kRoutineVertexSamplers of them

  // The texel of vertex sampler s (0-3, one the routine declared) at
  // (u, v) and level of detail `lod` (0: the most detailed level allowed),
  // as red, green, blue, alpha floats; opaque white without a texture.
  void fetch(int s, float u, float v, float lod, float* rgba) const;
};

// Vertices a group vertex part (ShadingRoutine::vertices) takes at once.
constexpr int kRoutineVertexLanes = 8;
// Attributes a vertex part writes at most.
constexpr int kRoutineVaryings = 24;
// One float of every lane of a group.
using RoutineLaneRow = std::array<float, kRoutineVertexLanes>;

// An element's four floats for every lane of a group, float c of lane i
// at rows[c][i]: a loop over the lanes reads them side by side.
struct RoutineElementLanes {
  std::array<RoutineLaneRow, 4> rows;

  std::array<float, 4> lane(std::size_t i) const {
    return {rows[0][i], rows[1][i], rows[2][i], rows[3][i]};
  }
};

// Up to kRoutineVertexLanes fetched vertices, lanes [0, count): lane i's
// elements are what RoutineVertex's would be for that vertex, each at
// `first + i * step` (a step of 0 where every lane reads the same, as a
// missing element), so that a loop over the lanes reads them without a
// pointer per vertex.
struct RoutineVertexGroup {
  struct Element {
    const float* first = nullptr;
    std::size_t step = 0;

    const float* at(int i) const { return first + static_cast<std::size_t>(i) * step; }
  };

  Element position;
  Element normal;
  Element tangent;
  Element binormal;
  Element color;
  std::array<Element, 8> texcoord{};
  int count = 0;
  std::array<UINT, kRoutineVertexLanes> instance{};
  const SamplerSetup* samplers = nullptr;

  // Lane i as one vertex.
  RoutineVertex vertex(int i) const;
  // Element e of every lane; the lanes from `count` on hold lane 0's.
  void lanes(const Element& e, RoutineElementLanes& out) const;
};

// What a group vertex part writes, one row of lanes per float: lane i's
// position component c at position[c][i], its attribute k at
// varyings[k][i].
struct RoutineVertexRows {
  using Row = RoutineLaneRow;
  std::array<Row, 4> position;
  std::array<Row, kRoutineVaryings> varyings;
};

// What a `shade` part writes: output t's pixel i at out[t][4 i] to
// [4 i + 3], red, green, blue, alpha. Where `colors` is not null (only in
// draws whose ShadingRoutine::writesColors answered true), output 0 goes
// there instead, one 32-bit colour (0xAARRGGBB) a pixel, each the very word
// the device would convert the pixel's floats to (PixelMath.h's
// rgbaToArgb, FloatColors.h), and out[0] is not read.
struct RoutineOutputs {
  std::array<float*, kRoutineOutputs> floats{};
  std::uint32_t* colors = nullptr;

  float* operator[](std::size_t t) const { return floats[t]; }
  static constexpr std::size_t size() { return kRoutineOutputs; }
};

// A run's attributes come in whole groups of this many pixels (the widest
// vector's floats; runs are at most kSpanChunk, a whole number of groups):
// see RoutinePixels::wholeCount.
constexpr int kRoutineLanes = 16;
constexpr int wholeRoutineLanes(int count) {
  return (count + kRoutineLanes - 1) / kRoutineLanes * kRoutineLanes;
}

// What a routine's prepare step works out for one draw from the pixel
// shader's constants: one value of a type of its own (trivially copyable,
// at most kBytes), put once per draw and read by every run of the draw.
class RoutineDraw {
 public:
  static constexpr std::size_t kBytes = 512;
  static constexpr std::size_t kAlignment = 64;

  template <class T>
  void put(const T& value) {
    fits<T>();
    ::new (static_cast<void*>(bytes_.data())) T(value);
  }
  // The value put last; T is the type it was put as.
  template <class T>
  const T& get() const {
    fits<T>();
    return *std::launder(reinterpret_cast<const T*>(bytes_.data()));
  }

 private:
  template <class T>
  static constexpr void fits() {
    static_assert(std::is_trivially_copyable_v<T>, "a draw's value is copied as bytes");
    static_assert(sizeof(T) <= kBytes && alignof(T) <= kAlignment, "a draw's value fits its room");
  }

  alignas(kAlignment) std::array<std::byte, kBytes> bytes_{};
};

// One run of pixels of a row as a pixel part sees it; for a routine that
// reads no pixel position (ShadingRoutine::positionFree), the runs of
// several rows of one triangle may follow one another in one run.
class RoutinePixels {
 public:
  RoutinePixels(const DrawPipeline& pipeline, const TriangleItem& item, const float* varyings,
                std::size_t stride, const float* w, int x, int y, int count)
      : pipeline_(pipeline),
        item_(item),
        varyings_(varyings),
        stride_(stride),
        w_(w),
        x_(x),
        y_(y),
        count_(count) {}

  int count() const { return count_; }
  // count() rounded up to whole kRoutineLanes. The attributes hold values
  // that far, those past count() continuing the row's planes, so that
  // loops over them may run whole vectors; what such loops compute past
  // count() is left unused.
  int wholeCount() const { return wholeRoutineLanes(count_); }
  // The target pixel of the run's first pixel; the others follow along x.
  // Not for routines that declare themselves position-free.
  int x() const { return x_; }
  int y() const { return y_; }
  // Attribute k of the vertex part, interpolated, one float per pixel (one
  // of those ShadingRoutine::pixelVaryings names).
  const float* varying(int k) const { return varyings_ + static_cast<std::size_t>(k) * stride_; }
  // The pixel shader's 224 float constant registers.
  const std::array<float, 4>* constants() const;
  // What the routine's prepare step put for this draw, as the type it put.
  template <class T>
  const T& prepared() const {
    return draw().get<T>();
  }

  // Texels of sampler s (0-7, one the routine declared) for pixels
  // [first, first + n), at the routine's texture coordinates, with the
  // sampler's states; opaque white without a texture.
  void sample(int s, int first, int n, std::uint32_t* out) const;
  // Floats (four per pixel) of sampler s (0-15) for pixels [first,
  // first + n) at attributes k and k + 1 as u, v, the level chosen by
  // each pixel's footprint.
  void sampleFloats(int s, int k, int first, int n, float* rgba) const;
  // Floats of sampler s at `n` coordinates the routine computed, at level
  // of detail `lod` (0: the most detailed level allowed).
  void sampleFloatsAt(int s, int n, const float* u, const float* v, float lod, float* rgba) const;
  // Level 0's size of the texture on sampler s (0-15); 0 x 0 without one.
  void textureSize(int s, int& width, int& height) const;
  // Floats of the cube texture on sampler s in `n` directions.
  void sampleCube(int s, int n, const float* x, const float* y, const float* z, float lod,
                  float* rgba) const;

 private:
  // A choice of levels for the pixels [first, first + n) at attributes
  // k, k + 1, and what it depends on: their planes and the sampler's
  // levels. The run keeps the last few, for its other samplers that choose
  // alike (the layers of a terrain share their tiling, and so their
  // choices).
  static constexpr int kChoiceLanes = 128;  // a whole run
  using ChoiceKey = std::array<std::uint32_t, 14>;
  struct Choices {
    ChoiceKey key;
    std::array<std::int32_t, kChoiceLanes> codes;
  };

  const RoutineDraw& draw() const;
  const std::int32_t* lodCodes(const SamplerSetup& sampler, int k, int first, int n) const;

  const DrawPipeline& pipeline_;
  const TriangleItem& item_;
  const float* varyings_;
  std::size_t stride_;
  const float* w_;
  int x_;
  int y_;
  int count_;
  mutable std::array<Choices, 4> choices_;
  mutable int choicesKept_ = 0;
  mutable int nextChoices_ = 0;
};

struct ShadingRoutine {
  std::string name;
  RoutinePositions positions = RoutinePositions::FixedFunction;
  int varyings = 0;  // attributes the vertex part writes (at most kRoutineVaryings)
  // The attributes u, v that sample() reads; -1: the routine does not
  // call it.
  int texcoord = -1;
  std::uint32_t samplers = 0;        // bit s: the pixel part samples sampler s (0-15)
  std::uint32_t vertexSamplers = 0;  // bit s: the vertex part fetches from vertex sampler s
  bool discards = false;             // the pixel part may drop pixels
  // Bit r: the vertex part reads vertex shader register r, as a compiled
  // shader's constant table lists what it reads. An effect gives a
  // parameter at such a register to the vertex stage even where only its
  // pixel shader names it; empty: the vertex part reads what the effect's
  // vertex shader reaches.
  std::bitset<kRoutineVertexConstants> vertexConstants;
  // The pixel part never reads RoutinePixels::x() or y(): what it makes
  // of a pixel depends on the pixel's attributes alone, so the device may
  // shade the runs of several rows of a triangle in one call.
  bool positionFree = false;
  // Called once per draw before its first pixel, with the pixel shader's
  // 224 float registers, to put what the pixel part reads through
  // RoutinePixels::prepared; null: the routine prepares nothing.
  void (*prepare)(const std::array<float, 4>* constants, RoutineDraw& draw) = nullptr;
  // Called once per draw with the same registers: bit k set where the
  // pixel part reads attribute k (through varying(), sample() or the
  // samplers' coordinates) in that draw. The device interpolates only
  // those; the others hold what an earlier draw left. Null: it reads all.
  std::uint32_t (*pixelVaryings)(const std::array<float, 4>* constants) = nullptr;
  // Called once per draw with the same registers: whether the pixel part
  // writes output 0 as 32-bit colours (RoutineOutputs::colors) in that
  // draw wherever the device offers them, which it does where target 0
  // would take the floats converted to those words (a 32-bit target, no
  // alpha test). Null: it always writes floats.
  bool (*writesColors)(const std::array<float, 4>* constants) = nullptr;
  // `constants` are the vertex shader's 256 float registers; `position`
  // is written as `positions` says.
  void (*vertex)(const RoutineVertex& in, const std::array<float, 4>* constants, float* position,
                 float* varyings) = nullptr;
  // Optional, the vertex part for a group of vertices: for every lane the
  // very floats `vertex` writes for that vertex, in rows. Null: the device
  // calls `vertex` once per vertex.
  void (*vertices)(const RoutineVertexGroup& in, const std::array<float, 4>* constants,
                   RoutineVertexRows& out) = nullptr;
  // Writes count() colours (0xAARRGGBB) and clears live[i] for pixels it
  // drops. Null when `shade` stands in.
  void (*pixel)(const RoutinePixels& pixels, std::uint32_t* colors, std::uint8_t* live) = nullptr;
  // Writes count() float colours to each of its first `outputs` outputs
  // and clears live[i] for pixels it drops; the alpha test reads output 0.
  int outputs = 0;
  void (*shade)(const RoutinePixels& pixels, const RoutineOutputs& out,
                std::uint8_t* live) = nullptr;
};

// Adds a routine; false (nothing changes) for an empty or taken name, a
// missing part (a vertex part, and `pixel` or `shade` with 1-4 outputs),
// samplers that do not exist, or attributes beyond what the rasterizer
// interpolates.
// Routines stay for the life of the process.
bool registerShadingRoutine(const ShadingRoutine& routine);
// The registered routine of that name, or null.
const ShadingRoutine* findShadingRoutine(std::string_view name);
const ShadingRoutine& fallbackShadingRoutine();

// A token stream naming `name` for a shader of `kind` (kVertexShaderKind or
// kPixelShaderKind); empty for an empty name, one longer than
// kMaxRoutineName, or one holding a 0 byte.
std::vector<DWORD> routineShaderTokens(DWORD kind, std::string_view name);
// The name a stream carries; false when it names no routine.
bool routineNameOf(const std::vector<DWORD>& tokens, std::string& name);
// The routine a shader made from `tokens` runs: null when the stream names
// none, the fallback when it names one that is not registered.
const ShadingRoutine* routineOfTokens(const std::vector<DWORD>& tokens);

}  // namespace platform::d3d9
