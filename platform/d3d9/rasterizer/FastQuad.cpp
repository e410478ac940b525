#include "platform/d3d9/rasterizer/FastQuad.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/rasterizer/VertexRecord.h>

namespace platform::d3d9 {
namespace {

constexpr std::int64_t kSub = 256;
// Rows handed to the writers at once.
constexpr int kQuadRowBatch = 64;

std::int64_t ceilDiv256(std::int64_t a) {
  return a >= 0 ? (a + kSub - 1) / kSub : -((-a) / kSub);
}

// The four corners of the rectangle the two triangles span, as records,
// ordered top-left, top-right, bottom-left, bottom-right; false when the
// six vertices are not such a rectangle split along a diagonal, or when
// vertices at one corner disagree about anything but their position.
// `compared`: floats of a record from its start up to the end of the
// varyings; those from the screen depth (kRecordDepth) on must match at one
// corner.
bool corners(const float* const a[3], const float* const b[3], int compared, const float* out[4]) {
  const float* all[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
  float xs[2] = {screenOf(all[0])[0], screenOf(all[0])[0]};
  float ys[2] = {screenOf(all[0])[1], screenOf(all[0])[1]};
  for (const float* v : all) {
    xs[0] = std::min(xs[0], screenOf(v)[0]);
    xs[1] = std::max(xs[1], screenOf(v)[0]);
    ys[0] = std::min(ys[0], screenOf(v)[1]);
    ys[1] = std::max(ys[1], screenOf(v)[1]);
  }
  if (!(xs[0] < xs[1]) || !(ys[0] < ys[1])) {
    return false;
  }
  std::fill(out, out + 4, nullptr);
  int cornersOfA = 0;
  int cornersOfB = 0;
  for (int i = 0; i < 6; ++i) {
    const float* s = screenOf(all[i]);
    const int cx = s[0] == xs[0] ? 0 : s[0] == xs[1] ? 1 : -1;
    const int cy = s[1] == ys[0] ? 0 : s[1] == ys[1] ? 1 : -1;
    if (cx < 0 || cy < 0) {
      return false;
    }
    const int corner = cy * 2 + cx;
    (i < 3 ? cornersOfA : cornersOfB) |= 1 << corner;
    if (!out[corner]) {
      out[corner] = all[i];
    } else if (std::memcmp(out[corner] + kRecordDepth, all[i] + kRecordDepth,
                           sizeof(float) * static_cast<std::size_t>(compared - kRecordDepth)) !=
               0) {
      return false;
    }
  }
  // Each triangle has three distinct corners, and the corners they lack
  // are opposite: they share a diagonal.
  const auto single = [](int bits) { return bits != 0 && (bits & (bits - 1)) == 0; };
  const int missingA = ~cornersOfA & 0xF;
  const int missingB = ~cornersOfB & 0xF;
  return single(missingA) && single(missingB) &&
         ((missingA | missingB) == 0b1001 || (missingA | missingB) == 0b0110);
}

// Whether a run of pixels whose 8-bit fixed-point texel coordinates are
// s0 at its first, sm at pixel `mid` and s1 at its last (of `count`)
// reads texel after texel of a side of `size`, each pixel well inside its
// texel or, filtering, exactly on its centre: then they need no taps.
bool steadyRun(Filter filter, std::int32_t s0, std::int32_t sm, std::int32_t s1, int mid, int count,
               int size) {
  const auto centred = [&](std::int32_t s) {
    return filter == Filter::Point ? ((s & 255) >= 32 && (s & 255) <= 224) : (s & 255) == 128;
  };
  const std::int32_t step = 256 * (count - 1);
  const bool steady = filter == Filter::Point ? std::abs((s1 - s0) - step) <= 1
                                              : (s1 - s0) == step && std::abs(s1) < (4096 << 8);
  return centred(s0) && centred(sm) && centred(s1) && steady && (sm >> 8) - (s0 >> 8) == mid &&
         (s0 >> 8) >= 0 && (s1 >> 8) < size;
}

// The 8-bit fixed-point texel coordinate down a side of `size` texels
// of destination row y.
std::int32_t rowCoordinate(const QuadItem& q, int y, int size) {
  const float coord = q.v0 + q.dvdy * (static_cast<float>(y) - q.refY);
  return toFixed(coord * static_cast<float>(size), 8);
}

}  // namespace

FastQuads::FastQuads(const DrawPipeline& pipeline, ColumnTaps& taps)
    : p_(pipeline),
      sampler_(pipeline.samplers[0]),
      copyRows_(sampler_.addressU == D3DTADDRESS_BORDER ||
                (sampler_.alphaOr != 0 && sampler_.addressV == D3DTADDRESS_BORDER)),
      taps_(taps) {}

bool FastQuads::tryQuad(const float* const a[3], const float* const b[3], std::uint32_t outside,
                        std::vector<QuadItem>& items) {
  const float* c[4];
  if (outside != 0 || !corners(a, b, kRecordVaryings + p_.varyings.count, c)) {
    return false;
  }
  // One 1/w at every corner (no perspective) and, being one item, one
  // facing: both triangles are culled or neither.
  const float* tl = screenOf(c[0]);
  const float* br = screenOf(c[3]);
  if (screenOf(c[1])[3] != tl[3] || screenOf(c[2])[3] != tl[3] || br[3] != tl[3]) {
    return false;
  }
  // Without culling (as sprites draw) the facing is not needed.
  const bool culling = p_.cullMode == D3DCULL_CW || p_.cullMode == D3DCULL_CCW;
  const bool cullA = culling && culled(p_.cullMode, signedArea(a[0], a[1], a[2]));
  const bool cullB = culling && culled(p_.cullMode, signedArea(b[0], b[1], b[2]));
  if (cullA != cullB) {
    return false;
  }
  // u along x only, v along y only, one colour.
  const VaryingLayout& layout = p_.varyings;
  const int t = layout.texcoord[0];
  const auto u = [&](int k) { return varyingsOf(c[k])[t]; };
  const auto v = [&](int k) { return varyingsOf(c[k])[t + 1]; };
  if (u(0) != u(2) || u(1) != u(3) || v(0) != v(1) || v(2) != v(3)) {
    return false;
  }
  std::uint32_t color = 0xFFFFFFFFu;
  if (layout.diffuse >= 0) {
    const float* d = varyingsOf(c[0]) + layout.diffuse;
    for (int k = 1; k < 4; ++k) {
      if (std::memcmp(d, varyingsOf(c[k]) + layout.diffuse, 4 * sizeof(float)) != 0) {
        return false;
      }
    }
    color = p_.shape.factor(rgbaToArgb(d));
  }
  if (cullA) {
    return true;  // consumed: nothing to draw
  }
  const std::int64_t xl = snap(tl[0]), xr = snap(br[0]);
  const std::int64_t yt = snap(tl[1]), yb = snap(br[1]);
  const double width = static_cast<double>(xr - xl) / kSub;
  const double height = static_cast<double>(yb - yt) / kSub;
  const float refX = static_cast<float>(xl) / kSub;
  const float dudx = static_cast<float>((static_cast<double>(u(1)) - u(0)) / width);
  const float dvdy = static_cast<float>((static_cast<double>(v(2)) - v(0)) / height);
  const float lod = sampler_.needsLod() ? footprintLod(sampler_, dudx, 0.0f, 0.0f, dvdy) : 0.0f;
  const LodChoice choice = chooseLod(sampler_, lod);
  if (choice.next >= 0) {
    return false;  // blending two levels: the general path
  }
  QuadItem q;
  q.left = static_cast<int>(std::max<std::int64_t>(p_.clip.left, ceilDiv256(xl)));
  q.right = static_cast<int>(std::min<std::int64_t>(p_.clip.right, ceilDiv256(xr)));
  q.top = static_cast<int>(std::max<std::int64_t>(p_.clip.top, ceilDiv256(yt)));
  q.bottom = static_cast<int>(std::min<std::int64_t>(p_.clip.bottom, ceilDiv256(yb)));
  if (q.left >= q.right || q.top >= q.bottom) {
    return true;
  }
  q.refY = static_cast<float>(yt) / kSub;
  q.v0 = v(0);
  q.dvdy = dvdy;
  q.level = choice.level;
  q.filter = choice.filter;
  q.color = color;
  mapColumns(q, u(0), dudx, refX);
  mapRows(q);
  items.push_back(q);
  return true;
}

// At scale 1 with every column well inside its texel (or, filtering,
// exactly on its centre) the columns read consecutive texels: found from
// the first, middle and last column, no taps needed. Otherwise each
// column gets its taps, computed as the sampler computes them.
void FastQuads::mapColumns(QuadItem& q, float u0, float dudx, float refX) {
  const TexelLevel& level = sampler_.level(q.level);
  const int count = q.right - q.left;
  const float scale = static_cast<float>(level.width);
  const auto fixedAt = [&](int x) {
    return toFixed((u0 + dudx * (static_cast<float>(x) - refX)) * scale, 8);
  };
  const int mid = count / 2;
  const std::int32_t s0 = fixedAt(q.left);
  q.firstColumn = s0 >> 8;
  if (steadyRun(q.filter, s0, fixedAt(q.left + mid), fixedAt(q.right - 1), mid, count,
                level.width)) {
    q.inPlace = true;
    q.tapLow = q.firstColumn;
    q.tapHigh = q.firstColumn + count;
    return;
  }
  q.taps = taps_.first.size();
  const std::size_t end = q.taps + static_cast<std::size_t>(count);
  taps_.first.resize(end);
  taps_.second.resize(end);
  taps_.weight.resize(end);
  columnTaps(sampler_.addressU, q.filter, level.width, u0, dudx, refX, q.left, count, level.width,
             taps_.first.data() + q.taps, taps_.second.data() + q.taps,
             taps_.weight.data() + q.taps);
  const auto [lowFirst, highFirst] = std::minmax_element(
      taps_.first.begin() + static_cast<std::ptrdiff_t>(q.taps), taps_.first.end());
  const auto [lowSecond, highSecond] = std::minmax_element(
      taps_.second.begin() + static_cast<std::ptrdiff_t>(q.taps), taps_.second.end());
  q.tapLow = std::min(*lowFirst, *lowSecond);
  q.tapHigh = std::max(*highFirst, *highSecond) + 1;
  q.blendColumns = std::any_of(taps_.weight.begin() + static_cast<std::ptrdiff_t>(q.taps),
                               taps_.weight.end(), [](std::uint32_t w) { return w != 0; });
}

// Rows likewise, found by the rule texelRow() reads them by; rows copied
// into a buffer (border addressing) are never read in place.
void FastQuads::mapRows(QuadItem& q) const {
  const TexelLevel& level = sampler_.level(q.level);
  const int count = q.bottom - q.top;
  const auto fixedAt = [&](int y) { return rowCoordinate(q, y, level.height); };
  const int mid = count / 2;
  q.firstRow = fixedAt(q.top) >> 8;
  q.rowsInPlace = !copyRows_ && steadyRun(q.filter, fixedAt(q.top), fixedAt(q.top + mid),
                                          fixedAt(q.bottom - 1), mid, count, level.height);
}

const std::uint32_t* FastQuads::sourceRow(const TexelLevel& level, int row,
                                          std::vector<std::uint32_t>& buffer) const {
  const std::size_t size = static_cast<std::size_t>(level.width) + 1;
  if (row >= 0 && !copyRows_) {
    return level.texels + static_cast<std::ptrdiff_t>(row) * level.pitch;
  }
  buffer.resize(size);
  if (row < 0) {
    std::fill(buffer.begin(), buffer.end(), sampler_.border);
    return buffer.data();
  }
  const std::uint32_t* texels = level.texels + static_cast<std::ptrdiff_t>(row) * level.pitch;
  for (int i = 0; i < level.width; ++i) {
    buffer[static_cast<std::size_t>(i)] = texels[i] | sampler_.alphaOr;
  }
  buffer[size - 1] = sampler_.border;
  return buffer.data();
}

// The texel row (or two, blended down) that destination row y reads;
// `buffered` is set when it was made in a scratch buffer.
const std::uint32_t* FastQuads::texelRow(const QuadItem& q, int y, Scratch& scratch,
                                         bool& buffered) const {
  const TexelLevel& level = sampler_.level(q.level);
  const std::int32_t fixed = rowCoordinate(q, y, level.height);
  const auto read = [&](int j, std::vector<std::uint32_t>& buffer) {
    buffered = buffered || j < 0 || copyRows_;
    return sourceRow(level, j, buffer);
  };
  if (q.filter == Filter::Point) {
    return read(addressTexel(sampler_.addressV, pointTexel(fixed), level.height), scratch.rows[0]);
  }
  int texel = 0;
  std::uint32_t weight = 0;
  linearTaps(fixed, texel, weight);
  const int j0 = addressTexel(sampler_.addressV, texel, level.height);
  const int j1 = addressTexel(sampler_.addressV, texel + 1, level.height);
  const std::uint32_t* row = read(j0, scratch.rows[0]);
  if (weight == 0 || j1 == j0) {
    return row;
  }
  const std::uint32_t* lower = read(j1, scratch.rows[1]);
  scratch.rows[2].resize(static_cast<std::size_t>(level.width) + 1);
  std::uint32_t* blended = scratch.rows[2].data();
  // Only the columns the taps read, the border slot included.
  rasterKernels().lerpRows(row + q.tapLow, lower + q.tapLow, q.tapHigh - q.tapLow, weight,
                           blended + q.tapLow);
  buffered = true;
  return blended;
}

// Rows and columns both read in place, as most sprites do: row y reads
// texel row firstRow + (y - top) from column firstColumn.
QuadRows FastQuads::inPlaceRows(const DrawPipeline& pipeline, const QuadItem& q) {
  if (!q.rowsInPlace || !q.inPlace) {
    return {};
  }
  const RasterKernels& k = rasterKernels();
  const SamplerSetup& sampler = pipeline.samplers[0];
  const TexelLevel& level = sampler.level(q.level);
  const SurfaceView& surface = pipeline.blend.target;
  QuadRows rows;
  rows.write = pipeline.blend.mode == Blend::Mode::SourceOver ? k.blendRows : k.copyRows;
  rows.target = surface.bits + static_cast<std::ptrdiff_t>(q.top) * surface.pitch +
                static_cast<std::ptrdiff_t>(q.left) * 4;
  rows.source =
      level.texels + static_cast<std::ptrdiff_t>(q.firstRow) * level.pitch + q.firstColumn;
  rows.targetPitch = surface.pitch;
  rows.sourcePitch = level.pitch;
  rows.top = q.top;
  rows.bottom = q.bottom;
  rows.count = q.right - q.left;
  rows.alphaOr = sampler.alphaOr;
  rows.color = q.color;
  // Whole texel rows blended over the target are written where they show.
  if (pipeline.blend.mode == Blend::Mode::SourceOver && sampler.visible &&
      static_cast<std::size_t>(q.level) < sampler.visible->size() && q.firstColumn == 0 &&
      rows.count == level.width) {
    if (const VisibleColumns* levelRows = (*sampler.visible)[static_cast<std::size_t>(q.level)]) {
      rows.visible = levelRows + q.firstRow;
    }
  }
  return rows;
}

// Rows go to the writer in batches, each over its visible columns where
// they are known (a clear row is one of none). The members are read into locals: the compiler
// cannot tell that filling the batch leaves them as they were.
void QuadRows::render(int from, int to) const {
  const int first = std::max(from, top);
  const int last = std::min(to, bottom);
  if (first >= last) {
    return;
  }
  const std::ptrdiff_t sourceStep = sourcePitch;
  const std::ptrdiff_t targetStep = targetPitch;
  const std::uint32_t* row = source + (first - top) * sourceStep;
  std::uint8_t* dst = target + (first - top) * targetStep;
  const VisibleColumns* shown = visible ? visible + (first - top) : nullptr;
  const VisibleColumns whole{0, count};
  RowSpan rows[kQuadRowBatch];
  for (int y = first; y < last; y += kQuadRowBatch) {
    const int batch = std::min(kQuadRowBatch, last - y);
    for (int i = 0; i < batch; ++i) {
      const VisibleColumns columns = shown ? shown[i] : whole;
      rows[i] = {reinterpret_cast<std::uint32_t*>(dst) + columns.first, row + columns.first,
                 columns.count};
      row += sourceStep;
      dst += targetStep;
    }
    shown = shown ? shown + batch : nullptr;
    write(rows, batch, alphaOr, color);
  }
}

void FastQuads::render(const QuadItem& q, int top, int bottom, Scratch& scratch) const {
  if (const QuadRows rows = inPlaceRows(p_, q); rows.write) {
    rows.render(top, bottom);
    return;
  }
  const RasterKernels& k = rasterKernels();
  const auto write = p_.blend.mode == Blend::Mode::SourceOver ? k.blendRows : k.copyRows;
  const std::uint32_t alphaOr = copyRows_ ? 0 : sampler_.alphaOr;
  const int count = q.right - q.left;
  scratch.across.resize(static_cast<std::size_t>(count));
  // Rows reading the texture in place are handed to the writer together;
  // a row made in a scratch buffer is written before the buffer is reused.
  RowSpan rows[kQuadRowBatch];
  int pending = 0;
  const TexelLevel& level = sampler_.level(q.level);
  for (int y = std::max(top, q.top); y < std::min(bottom, q.bottom); ++y) {
    bool buffered = false;
    const std::uint32_t* row =
        q.rowsInPlace
            ? level.texels + static_cast<std::ptrdiff_t>(q.firstRow + (y - q.top)) * level.pitch
            : texelRow(q, y, scratch, buffered);
    const std::uint32_t* source = row + q.firstColumn;
    if (!q.inPlace) {
      const std::int32_t* first = taps_.first.data() + q.taps;
      if (!q.blendColumns) {
        k.pickColumns(row, first, count, scratch.across.data());
      } else {
        k.lerpColumns(row, first, taps_.second.data() + q.taps, taps_.weight.data() + q.taps, count,
                      scratch.across.data());
      }
      source = scratch.across.data();
      buffered = true;
    }
    std::uint32_t* dst =
        reinterpret_cast<std::uint32_t*>(p_.blend.target.bits +
                                         static_cast<std::ptrdiff_t>(y) * p_.blend.target.pitch) +
        q.left;
    rows[pending++] = {dst, source, count};
    if (buffered || pending == kQuadRowBatch) {
      write(rows, pending, alphaOr, q.color);
      pending = 0;
    }
  }
  if (pending > 0) {
    write(rows, pending, alphaOr, q.color);
  }
}

}  // namespace platform::d3d9
