#include "platform/d3d9/rasterizer/SpanRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/NarrowRows.h>
#include <platform/d3d9/rasterizer/RowCover.h>

namespace platform::d3d9 {
namespace {

void toColors(const std::array<std::array<float, kSpanChunk>, kMaxVaryings>& v, int first,
              int count, std::uint32_t* out) {
  const float* r = v[static_cast<std::size_t>(first)].data();
  const float* g = v[static_cast<std::size_t>(first + 1)].data();
  const float* b = v[static_cast<std::size_t>(first + 2)].data();
  const float* a = v[static_cast<std::size_t>(first + 3)].data();
  for (int i = 0; i < count; ++i) {
    out[i] = packArgb(unitToByte(a[i]), unitToByte(r[i]), unitToByte(g[i]), unitToByte(b[i]));
  }
}

// The one colour a texture-x-diffuse program modulates by, as a word for
// the fused loops: channels the program leaves alone are white.
std::uint32_t modulation(const TextureTimesDiffuse& shape, std::uint32_t diffuse) {
  return ((shape.modulateColor ? diffuse : 0xFFFFFFFFu) & 0x00FFFFFFu) |
         ((shape.modulateAlpha ? diffuse : 0xFFFFFFFFu) & 0xFF000000u);
}

// A depth at or below any the item gives a pixel of columns
// [item.left, item.right) and rows [first, last): the plane's least
// value at the block's corner pixels, less four times what the float
// arithmetic that evaluates it at a pixel can round away (four roundings
// of 2^-24 of the terms at most). NaN where the plane is not finite.
double nearestDepth(const TriangleItem& item, int first, int last) {
  const AttributePlane& p = item.depth;
  const double across[2] = {p.dx * (static_cast<double>(item.left) - item.refX),
                            p.dx * (static_cast<double>(item.right - 1) - item.refX)};
  const double down[2] = {p.dy * (static_cast<double>(first) - item.refY),
                          p.dy * (static_cast<double>(last - 1) - item.refY)};
  const double least = p.origin + std::min(across[0], across[1]) + std::min(down[0], down[1]);
  const double size = std::fabs(p.origin) + std::max(std::fabs(across[0]), std::fabs(across[1])) +
                      std::max(std::fabs(down[0]), std::fabs(down[1]));
  return least - size * 1e-6;
}

// Bytes of a run's test results read at once.
constexpr int kScanBytes = 8;

// A gathered run's attributes are interpolated in whole groups of this
// many pixels (a register of the AVX2 kernels, two of the SSE2 ones):
// writing part of a register costs more than computing it whole.
constexpr int kPackedLanes = 8;

// The first of the pixels [from, count) whose test result in `stays` (1
// stays, 0 not) is `stay`; count where there is none. `stays` holds
// kScanBytes zeros past count: it is read a word at a time.
int firstWhere(const std::uint8_t* stays, int from, int count, bool stay) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  const std::uint64_t flip = stay ? 0 : 0x0101010101010101u;
  for (int i = from; i < count; i += kScanBytes) {
    std::uint64_t word;
    std::memcpy(&word, stays + i, sizeof word);
    word ^= flip;
    if (word != 0) {
      return std::min(i + std::countr_zero(word) / 8, count);
    }
  }
  return count;
}

}  // namespace

void sampleVaryings(const SamplerSetup& sampler, const TriangleItem& item, float lod, int t,
                    const float* u, const float* v, const float* w, int count, std::uint32_t* out) {
  if (!std::isnan(lod)) {
    sampleRun(sampler, chooseLod(sampler, lod), u, v, count, out);
    return;
  }
  forEachLodRun(sampler, item, t, u, v, w, count, [&](int first, int n, const LodChoice& choice) {
    sampleRun(sampler, choice, u + first, v + first, n, out + first);
  });
}

// Derivatives of u = U w with U and 1/w = Q planes: du/dx = (dU/dx - u dQ/dx) w.
float perspectiveLod(const SamplerSetup& sampler, const AttributePlane& pu,
                     const AttributePlane& pv, const AttributePlane& q, float u, float v, float w) {
  const float dudx = (pu.dx - u * q.dx) * w;
  const float dudy = (pu.dy - u * q.dy) * w;
  const float dvdx = (pv.dx - v * q.dx) * w;
  const float dvdy = (pv.dy - v * q.dy) * w;
  return footprintLod(sampler, dudx, dvdx, dudy, dvdy);
}

void lodCodes(const SamplerSetup& sampler, const TriangleItem& item, int t, const float* u,
              const float* v, const float* w, int count, std::int32_t* codes) {
  const AttributePlane& pu = item.varyings[static_cast<std::size_t>(t)];
  const AttributePlane& pv = item.varyings[static_cast<std::size_t>(t + 1)];
  if (!item.perspective) {
    std::fill_n(codes, count, lodCode(sampler, footprintLod(sampler, pu.dx, pv.dx, pu.dy, pv.dy)));
    return;
  }
  const AttributePlane& q = item.inverseW;
  const auto scalarCode = [&](int i) {
    return lodCode(sampler, perspectiveLod(sampler, pu, pv, q, u[i], v[i], w[i]));
  };
  if (count < kLodKernelRun) {
    for (int i = 0; i < count; ++i) {
      codes[i] = scalarCode(i);
    }
    return;
  }
  LodSetup setup = lodSetup(sampler);
  setup.udx = pu.dx;
  setup.udy = pu.dy;
  setup.vdx = pv.dx;
  setup.vdy = pv.dy;
  setup.qdx = q.dx;
  setup.qdy = q.dy;
  rasterKernels().perspectiveLods(setup, u, v, w, count, codes);
  for (int i = 0; i < count; ++i) {
    if (codes[i] == kLodUnsure) {
      codes[i] = scalarCode(i);
    }
  }
}

void SpanRenderer::render(const TriangleItem& item, int top, int bottom) {
  AffineSetup affine;
  int level = 0;
  if (prepareAffine(item, affine, level)) {
    renderAffine(affine, level, item, nullptr, top, bottom);
    return;
  }
  const int first = std::max(top, item.top);
  const int last = std::min(bottom, item.bottom);
  // Rows of a narrow item whose stored depths are all nearer than the
  // item's nearest are passed over before any pixel is tested: none would
  // pass. Wide items are seldom hidden a whole row at a time.
  const DepthStencil* early = item.right - item.left <= kHiddenRowWidth ? earlyTest() : nullptr;
  if (early && p_.packsRows && NarrowRows::takes(*early, item)) {
    renderNarrow(item, *early, first, last);
    return;
  }
  const std::int64_t hiding = early ? hidingDepth(*early, nearestDepth(item, first, last)) : -1;
  RowCover cover(item, first);
  for (int y = first; y < last; ++y) {
    int x0 = 0;
    int x1 = 0;
    if (!cover.next(x0, x1) || (hiding >= 0 && depthHidesRow(*early, x0, x1, y, hiding))) {
      continue;
    }
    for (int x = x0; x < x1; x += kSpanChunk) {
      run(item, y, x, std::min(kSpanChunk, x1 - x));
    }
  }
  if (p_.packsRows) {
    shadePacked(item);
  }
}

const DepthStencil* SpanRenderer::earlyTest() const {
  if (p_.testsFirst) {
    return &p_.depthStencil;
  }
  return p_.testsDepthEarly ? &p_.earlyDepth : nullptr;
}

void SpanRenderer::renderNarrow(const TriangleItem& item, const DepthStencil& ds, int first,
                                int last) {
  const NarrowRows narrow(ds, item);
  NarrowRows::Row rows[NarrowRows::kRows];
  RowCover cover(item, first);
  for (int y = first; y < last;) {
    const int found = narrow.test(cover, y, last, rows);
    for (int r = 0; r < found; ++r) {
      const NarrowRows::Row& row = rows[r];
      // Each run of neighbours that passed, as testFirst hands them over.
      for (std::uint32_t passed = row.passed; passed != 0;) {
        const int at = std::countr_zero(passed);
        pack(item, row.y, narrow.left() + at, std::countr_one(passed >> at), row.depths + at);
        passed &= passed + (1u << at);
      }
    }
  }
  shadePacked(item);
}

void SpanRenderer::renderPair(const TriangleItem& a, const TriangleItem& b, int top, int bottom) {
  AffineSetup first;
  AffineSetup second;
  int level = 0;
  if (prepareAffine(a, first, level) && prepareAffine(b, second, level) &&
      sameSampling(first, second)) {
    renderAffine(first, level, a, &b, top, bottom);
    return;
  }
  render(a, top, bottom);
  render(b, top, bottom);
}

// The fused write (texture x one colour, nothing tested) of an item
// without perspective, reading one level with addressing the fused
// kernels handle, needs no per-pixel arrays: its rows go straight through
// RasterKernels::affineRows, which computes what run() would.
bool SpanRenderer::prepareAffine(const TriangleItem& item, AffineSetup& setup, int& level) const {
  const int t = p_.varyings.texcoord[0];
  if (!p_.fusedWrite || !(item.flatDiffuse || p_.varyings.diffuse < 0) || item.perspective ||
      t < 0 || std::isnan(item.lod[0])) {
    return false;
  }
  const SamplerSetup& sampler = p_.samplers[0];
  const LodChoice choice = chooseLod(sampler, item.lod[0]);
  if (choice.next >= 0 || !fusedLevel(sampler, choice.level, setup.level)) {
    return false;
  }
  level = choice.level;
  setup.linear = choice.filter == Filter::Linear;
  setup.blend = p_.blend.mode == Blend::Mode::SourceOver;
  setup.color = modulation(p_.shape, item.diffuse);
  return true;
}

bool SpanRenderer::sameSampling(const AffineSetup& a, const AffineSetup& b) {
  const LevelView& l = a.level;
  const LevelView& m = b.level;
  return l.texels == m.texels && l.width == m.width && l.height == m.height && l.pitch == m.pitch &&
         l.alphaOr == m.alphaOr && l.wrapU == m.wrapU && l.wrapV == m.wrapV &&
         a.linear == b.linear && a.blend == b.blend && a.color == b.color;
}

AffinePiece SpanRenderer::pieceAt(const TriangleItem& item, int y) const {
  const auto t = static_cast<std::size_t>(p_.varyings.texcoord[0]);
  const AttributePlane& u = item.varyings[t];
  const AttributePlane& v = item.varyings[t + 1];
  // As interpolate() starts a row.
  const float py = static_cast<float>(y);
  return {u.origin + u.dy * (py - item.refY), u.dx, v.origin + v.dy * (py - item.refY), v.dx,
          item.refX};
}

// Clamped on both axes (wrapping reads shown texels again far beyond the
// level), blended over the target, the texels' own alpha read.
const VisibleOutline* SpanRenderer::outlineFor(const AffineSetup& setup, int level,
                                               int rows) const {
  const std::vector<VisibleOutline>* outlines = p_.samplers[0].outlines;
  const LevelView& l = setup.level;
  if (rows < kOutlineRows || !outlines || static_cast<std::size_t>(level) >= outlines->size() ||
      !setup.blend || l.wrapU || l.wrapV || l.alphaOr != 0) {
    return nullptr;
  }
  const VisibleOutline& outline = (*outlines)[static_cast<std::size_t>(level)];
  return outline.bounds ? &outline : nullptr;
}

// Item a's rows, and b's (when not null) drawn after a's on each row: a
// row where the two meet becomes one span, the rest one span each. Where
// the level's outline bounds them, each span shrinks to the columns that
// can show.
void SpanRenderer::renderAffine(const AffineSetup& setup, int level, const TriangleItem& a,
                                const TriangleItem* b, int top, int bottom) {
  const SurfaceView& target = p_.blend.target;
  const RasterKernels& kernels = rasterKernels();
  AffineSpan spans[kAffineSpans];
  int count = 0;
  const int first = std::max(top, b ? std::min(a.top, b->top) : a.top);
  const int last = std::min(bottom, b ? std::max(a.bottom, b->bottom) : a.bottom);
  const VisibleOutline* outline = outlineFor(setup, level, last - first);
  if (outline && outline->empty) {
    return;
  }
  std::optional<OutlineCover> shown;
  if (outline) {
    shown.emplace(*outline, setup.level.width, setup.level.height, a, b,
                  static_cast<std::size_t>(p_.varyings.texcoord[0]), first);
  }
  int from = 0;
  int to = 0;
  const auto add = [&](std::uint32_t* row, int x0, int x1, int split, const AffinePiece& left,
                       const AffinePiece& right) {
    if (shown) {
      x0 = std::max(x0, from);
      x1 = std::min(x1, to);
      if (x0 >= x1) {
        return;
      }
    }
    spans[count++] = {row + x0, x0, x1 - x0, split, left, right};
    if (count == kAffineSpans) {
      kernels.affineRows(setup, spans, count);
      count = 0;
    }
  };
  RowCover coverA(a, first);
  RowCover coverB(b ? *b : a, first);
  const auto spanOf = [](const TriangleItem& item, RowCover& cover, int y, int& x0, int& x1) {
    return cover.next(x0, x1) && y >= item.top && y < item.bottom;
  };
  for (int y = first; y < last; ++y) {
    int ax0 = 0, ax1 = 0, bx0 = 0, bx1 = 0;
    const bool inA = spanOf(a, coverA, y, ax0, ax1);
    const bool inB = b && spanOf(*b, coverB, y, bx0, bx1);
    if (shown) {
      shown->next(from, to);
    }
    auto* row = reinterpret_cast<std::uint32_t*>(target.bits +
                                                 static_cast<std::ptrdiff_t>(y) * target.pitch);
    if (inA && inB && (ax1 == bx0 || bx1 == ax0)) {
      const bool aLeft = ax1 == bx0;
      add(row, std::min(ax0, bx0), std::max(ax1, bx1), aLeft ? bx0 : ax0,
          pieceAt(aLeft ? a : *b, y), pieceAt(aLeft ? *b : a, y));
      continue;
    }
    if (inA) {
      const AffinePiece piece = pieceAt(a, y);
      add(row, ax0, ax1, ax1, piece, piece);
    }
    if (inB) {
      const AffinePiece piece = pieceAt(*b, y);
      add(row, bx0, bx1, bx1, piece, piece);
    }
  }
  if (count > 0) {
    kernels.affineRows(setup, spans, count);
  }
}

void SpanRenderer::evaluate(const TriangleItem& item, const AttributePlane& plane, int y, int x,
                            int count, float* out) {
  rasterKernels().planeRow(plane.origin + plane.dy * (static_cast<float>(y) - item.refY), plane.dx,
                           item.refX, x, count, out);
}

void SpanRenderer::interpolate(const TriangleItem& item, int y, int x, int count) {
  // A routine's attributes go on to whole kRoutineLanes (RoutinePixels::wholeCount).
  static_assert(kSpanChunk % kRoutineLanes == 0);
  interpolateAt(item, y, x, p_.routine ? wholeRoutineLanes(count) : count, 0);
  if (p_.depthStencil.depthTest && !p_.testsFirst) {
    evaluate(item, item.depth, y, x, count, depth_);
  }
}

void SpanRenderer::interpolateAt(const TriangleItem& item, int y, int x, int lanes, int at) {
  // Every plane along the row as evaluate() starts it; with perspective the
  // kernel takes them all in one pass, w first.
  const auto along = [&](const AttributePlane& plane, float* out) {
    return PlaneRow{plane.origin + plane.dy * (static_cast<float>(y) - item.refY), plane.dx, out};
  };
  PlaneRow rows[kMaxVaryings];
  int rowCount = 0;
  const auto varying = [&](int k) {
    const auto v = static_cast<std::size_t>(k);
    rows[rowCount++] = along(item.varyings[v], varyings_[v].data() + at);
  };
  const VaryingLayout& layout = p_.varyings;
  if (p_.routine) {
    // The routine's attributes are its own: those its pixel part reads in
    // this draw.
    for (int k = 0; k < layout.count; ++k) {
      if ((p_.routineVaryings >> k) & 1u) {
        varying(k);
      }
    }
  } else {
    if (layout.diffuse >= 0 && !item.flatDiffuse) {
      for (int c = 0; c < 4; ++c) {
        varying(layout.diffuse + c);
      }
    }
    if (layout.specular >= 0) {
      for (int c = 0; c < 4; ++c) {
        varying(layout.specular + c);
      }
    }
    for (int t : layout.texcoord) {
      if (t >= 0) {
        varying(t);
        varying(t + 1);
      }
    }
  }
  const RasterKernels& kernels = rasterKernels();
  if (item.perspective) {
    kernels.perspectiveRows(along(item.inverseW, w_ + at), rows, rowCount, item.refX, x, lanes);
  } else {
    for (int k = 0; k < rowCount; ++k) {
      kernels.planeRow(rows[k].origin, rows[k].step, item.refX, x, lanes, rows[k].out);
    }
  }
}

void SpanRenderer::sampleStage(const TriangleItem& item, std::size_t stage, int count) {
  const int t = p_.varyings.texcoord[stage];
  sampleVaryings(
      p_.samplers[stage], item, item.lod[stage], t, varyings_[static_cast<std::size_t>(t)].data(),
      varyings_[static_cast<std::size_t>(t + 1)].data(), w_, count, textures_[stage].data());
}

void SpanRenderer::shade(const TriangleItem& item, int count) {
  const VaryingLayout& layout = p_.varyings;
  const StageProgram& program = p_.program;
  StageInputs inputs;
  if (layout.diffuse >= 0) {
    if (item.flatDiffuse) {
      std::fill(diffuse_, diffuse_ + count, item.diffuse);
    } else {
      toColors(varyings_, layout.diffuse, count, diffuse_);
    }
    inputs.diffuse = diffuse_;
  }
  if (layout.specular >= 0) {
    toColors(varyings_, layout.specular, count, specular_);
    inputs.specular = specular_;
  }
  for (std::size_t s = 0; s < kTextureStages; ++s) {
    if (layout.texcoord[s] >= 0) {
      sampleStage(item, s, count);
      inputs.texture[s] = textures_[s].data();
    }
  }
  const TextureTimesDiffuse& shape = p_.shape;
  if (!shape.matches || !inputs.texture[0]) {
    runStages(program, inputs, count, colors_);
    return;
  }
  const std::uint32_t* texture = inputs.texture[0];
  if (!shape.modulateColor && !shape.modulateAlpha) {
    std::memcpy(colors_, texture, static_cast<std::size_t>(count) * 4);
    return;
  }
  const std::uint32_t keep =
      (shape.modulateColor ? 0x00FFFFFFu : 0) | (shape.modulateAlpha ? 0xFF000000u : 0);
  const std::uint32_t* factor = diffuse_;
  std::uint32_t partial[kSpanChunk];
  if (keep != 0xFFFFFFFFu) {
    for (int i = 0; i < count; ++i) {
      partial[i] = (diffuse_[i] & keep) | ~keep;
    }
    factor = partial;
  }
  rasterKernels().modulate(texture, factor, count, colors_);
}

template <class F>
void SpanRenderer::testFirst(const DepthStencil& ds, const TriangleItem& item, int y, int x,
                             int count, F passed) {
  if (ds.depthTest) {
    evaluate(item, item.depth, y, x, count, tested_);
  }
  std::uint8_t stays[kSpanChunk + kScanBytes];
  std::memset(stays, 1, static_cast<std::size_t>(count));
  depthStencilRun(ds, x, y, count, tested_, item.counterClockwise, stays);
  std::memset(stays + count, 0, kScanBytes);
  for (int i = firstWhere(stays, 0, count, true); i < count;) {
    const int end = firstWhere(stays, i + 1, count, false);
    passed(x + i, end - i, tested_ + i);
    i = firstWhere(stays, end, count, true);
  }
}

void SpanRenderer::run(const TriangleItem& item, int y, int x, int count) {
  if (!p_.testsFirst && !p_.testsDepthEarly) {
    shadeRun(item, y, x, count);
    return;
  }
  const DepthStencil& ds = p_.testsFirst ? p_.depthStencil : p_.earlyDepth;
  if (p_.packsRows) {
    testFirst(ds, item, y, x, count,
              [&](int at, int n, const float* depths) { pack(item, y, at, n, depths); });
  } else {
    testFirst(ds, item, y, x, count,
              [&](int at, int n, const float*) { shadeRun(item, y, at, n); });
  }
}

void SpanRenderer::pack(const TriangleItem& item, int y, int x, int count, const float* depths) {
  if (packedPixels_ + count > kSpanChunk) {
    shadePacked(item);
  }
  const int at = packedPixels_;
  // Whole registers of the kernels where the chunk has room: the lanes
  // past the run are overwritten by the next run or the chunk's padding.
  const int lanes = (count + kPackedLanes - 1) / kPackedLanes * kPackedLanes;
  interpolateAt(item, y, x, std::min(lanes, kSpanChunk - at), at);
  if (!p_.testsFirst) {
    // Written after shading (testsDepthEarly); tested first, they are done.
    std::copy_n(depths, count, depth_ + at);
  }
  packed_[packedRuns_++] = {x, y, at, count};
  packedPixels_ += count;
}

void SpanRenderer::shadePacked(const TriangleItem& item) {
  if (packedRuns_ == 0) {
    return;
  }
  // The chunk's attributes go on to whole kRoutineLanes past its last
  // run, along that run's row.
  const RowRun& last = packed_[packedRuns_ - 1];
  const int lanes = wholeRoutineLanes(packedPixels_) - packedPixels_;
  if (lanes > 0) {
    interpolateAt(item, last.y, last.x + last.count, lanes, packedPixels_);
  }
  const RowRun& first = packed_[0];
  const RoutinePixels pixels(p_, item, varyings_[0].data(), kSpanChunk, w_, first.x, first.y,
                             packedPixels_);
  if (p_.needsLiveMask()) {
    std::memset(live_, 1, static_cast<std::size_t>(packedPixels_));
  }
  shadeFloats(item, pixels, packed_, packedRuns_);
  packedRuns_ = 0;
  packedPixels_ = 0;
}

void SpanRenderer::shadeRun(const TriangleItem& item, int y, int x, int count) {
  interpolate(item, y, x, count);
  if (p_.fusedWrite && (item.flatDiffuse || p_.varyings.diffuse < 0)) {
    sampleStage(item, 0, count);
    const RasterKernels& k = rasterKernels();
    const Blend& b = p_.blend;
    const RowSpan row{reinterpret_cast<std::uint32_t*>(
                          b.target.bits + static_cast<std::ptrdiff_t>(y) * b.target.pitch) +
                          x,
                      textures_[0].data(), count};
    (b.mode == Blend::Mode::SourceOver ? k.blendRows : k.copyRows)(
        &row, 1, 0, modulation(p_.shape, item.diffuse));
    return;
  }
  if (p_.needsLiveMask()) {
    std::memset(live_, 1, static_cast<std::size_t>(count));
  }
  const RoutinePixels pixels(p_, item, varyings_[0].data(), kSpanChunk, w_, x, y, count);
  const RowRun run{x, y, 0, count};
  if (p_.routine && p_.routine->shade) {
    shadeFloats(item, pixels, &run, 1);
    return;
  }
  if (p_.routine) {
    p_.routine->pixel(pixels, colors_, live_);
  } else {
    shade(item, count);
  }
  writeRun(p_.blend, x, y, count, colors_, test(item, run));
}

// The alpha test on colors_, depth and stencil (after an early depth test,
// the depth write alone): which pixels of the run stay; null when every
// pixel does (always, when they were tested first).
const std::uint8_t* SpanRenderer::test(const TriangleItem& item, const RowRun& run) {
  if (!p_.needsLiveMask() || p_.testsFirst) {
    return nullptr;
  }
  std::uint8_t* live = live_ + run.at;
  if (p_.testsAlpha()) {
    alphaTestRun(p_.alphaTest, colors_ + run.at, run.count, live);
  }
  const DepthStencil& ds = p_.testsDepthEarly ? p_.lateDepth : p_.depthStencil;
  if (ds.active) {
    depthStencilRun(ds, run.x, run.y, run.count, depth_ + run.at, item.counterClockwise, live);
  }
  return live;
}

void SpanRenderer::shadeFloats(const TriangleItem& item, const RoutinePixels& pixels,
                               const RowRun* runs, int runCount) {
  const ShadingRoutine& routine = *p_.routine;
  RoutineOutputs out;
  for (int t = 0; t < routine.outputs; ++t) {
    out.floats[static_cast<std::size_t>(t)] = outputs_[static_cast<std::size_t>(t)].data();
  }
  if (p_.routineColors) {
    out.colors = colors_;
  }
  routine.shade(pixels, out, live_);
  if (p_.testsAlpha()) {
    // The alpha test reads output 0's alpha as the 32-bit path would.
    for (int i = 0; i < pixels.count(); ++i) {
      colors_[i] = unitToByte(out[0][4 * i + 3]) << 24;
    }
  }
  for (int r = 0; r < runCount; ++r) {
    const RowRun& run = runs[r];
    const std::uint8_t* live = test(item, run);
    const auto at = static_cast<std::ptrdiff_t>(4 * run.at);
    if (out.colors) {
      writeRun(p_.blend, run.x, run.y, run.count, out.colors + run.at, live);
    } else {
      writeRun(p_.blend, run.x, run.y, run.count, out[0] + at, live);
    }
    for (int t = 1; t < routine.outputs; ++t) {
      writeRun(p_.moreTargets[static_cast<std::size_t>(t - 1)], run.x, run.y, run.count,
               out[static_cast<std::size_t>(t)] + at, live);
    }
  }
}

}  // namespace platform::d3d9
