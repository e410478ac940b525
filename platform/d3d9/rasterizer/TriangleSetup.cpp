/*
 * Turns triangles, clipped triangles, lines and points into TriangleItems made of integer edges, a
 * pixel box and attribute planes. Positions are snapped to 1/256 pixel first, and a shared
 * coverage step then drops a part that has no area or misses the clip rectangle. The planes must
 * be filled before the level of detail and the flat colour are derived from them. Coverage writes
 * just the edges and the box, so one finished shape can be copied for several parts. The pipeline
 * is read and not changed; items are appended to the caller's vector.
 */
#include "platform/d3d9/rasterizer/TriangleSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <emmintrin.h>
#include <limits>

#include <platform/d3d9/kernels/PixelMath.h>
#include <platform/d3d9/rasterizer/VertexRecord.h>

namespace platform::d3d9 {
namespace {

constexpr std::int64_t kSub = 256;  // sub-pixel steps per pixel

// Rounds toward minus infinity, where the built-in division truncates toward zero: floorDiv(-300,
// 256) has q = -1 with a remainder, so the result is -2. b must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The ceiling is the negated floor of -a: ceilDiv(300, 256) is -floorDiv(-300, 256) = 2, and
// ceilDiv(-300, 256) is -1.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
  return -floorDiv(-a, b);
}

// Plane through three values at three snapped positions (relative to the
// first), computed in double.
AttributePlane planeOf(double q0, double q1, double q2, double x1, double y1, double x2, double y2,
                       double det) {
  AttributePlane p;
  p.origin = static_cast<float>(q0);
  // Cramer's rule on dx * x1 + dy * y1 = q1 - q0 and its twin for the third corner; callers rule
  // out det == 0. Corners (0, 0), (4, 0), (0, 4) with values 0, 1, 0 give det 16 and dx = 4 / 16 =
  // 0.25.
  p.dx = static_cast<float>(((q1 - q0) * y2 - (q2 - q0) * y1) / det);
  p.dy = static_cast<float>(((q2 - q0) * x1 - (q1 - q0) * x2) / det);
  return p;
}

// Plane changing only along one axis, through two values.
AttributePlane planeAlong(double qa, double qb, double length, bool xMajor) {
  AttributePlane p;
  p.origin = static_cast<float>(qa);
  // The length keeps its sign, so a line running left or up still gets the right slope. The slope
  // of the other axis stays 0, which holds values constant across the line's width.
  const float slope = static_cast<float>((qb - qa) / length);
  (xMajor ? p.dx : p.dy) = slope;
  return p;
}

}  // namespace

// The product is exact in double, so the conversion is the only rounding. It follows the current
// SSE rounding mode, by default to nearest with ties to even, and does not truncate.
std::int64_t snap(float v) {
  // Screen positions stay inside the guard band, so this always fits.
  return _mm_cvtsd_si64(_mm_set_sd(static_cast<double>(v) * kSub));
}

// Uses the snapped positions, so its sign agrees with the area that cover computes. Corners (0,
// 0), (1, 0), (0, 1) give 256 * 256 = 65536.
double signedArea(const float* v0, const float* v1, const float* v2) {
  const float* s0 = screenOf(v0);
  const float* s1 = screenOf(v1);
  const float* s2 = screenOf(v2);
  const std::int64_t x0 = snap(s0[0]), y0 = snap(s0[1]);
  const std::int64_t x1 = snap(s1[0]), y1 = snap(s1[1]);
  const std::int64_t x2 = snap(s2[0]), y2 = snap(s2[1]);
  return static_cast<double>((x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0));
}

// An area of exactly zero passes in every mode; cover is what drops such a triangle.
bool culled(DWORD cullMode, double area) {
  if (cullMode == D3DCULL_CW) {
    return area > 0.0;
  }
  if (cullMode == D3DCULL_CCW) {
    return area < 0.0;
  }
  return false;
}

// Fills the item's edges and box and returns whether the box holds a pixel. On false the item may
// be partly written, so callers discard it.
bool TriangleSetup::cover(const std::int64_t x[3], const std::int64_t y[3], TriangleItem& item,
                          const std::array<std::int64_t, 4>* lines) const {
  const std::int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (area == 0) {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    std::array<std::int64_t, 4> line =
        lines ? lines[i] : std::array<std::int64_t, 4>{x[i], y[i], x[j], y[j]};
    // Swapping the ends of each edge puts the inside on the non-negative side for both windings,
    // so the top-left test below needs one form only.
    if (area < 0) {  // edges run clockwise
      line = {line[2], line[3], line[0], line[1]};
    }
    const std::int64_t dx = line[2] - line[0];
    const std::int64_t dy = line[3] - line[1];
    // With the inside on that side and y pointing down, a top edge runs to the right and a left
    // edge runs up.
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    Edge& e = item.edges[static_cast<std::size_t>(i)];
    e.dy = dy;
    e.rowStep = dx * kSub;
    // Edge values are integers, so taking 1 off turns ">= 0" into "> 0": a centre exactly on an
    // edge that is neither top nor left falls outside.
    e.constant = dy * line[0] - dx * line[1] - (topLeft ? 0 : 1);
    e.step = kSub * std::abs(dy);
    // A horizontal edge has step 0 and gets no reciprocal; TriangleItem::span tests dy == 0 first
    // and never divides by it.
    e.inverseStep = dy != 0 ? 1.0 / static_cast<double>(e.step) : 0.0;
  }
  const RECT& clip = pipeline_.clip;
  // The box comes from the corners even when the edges follow other lines, so it also bounds a
  // clipped part.
  const auto [minX, maxX] = std::minmax({x[0], x[1], x[2]});
  const auto [minY, maxY] = std::minmax({y[0], y[1], y[2]});
  // The first pixel centre at or after the smallest x, and one past the last at or before the
  // largest: x from 128 to 896 (0.5 to 3.5 pixels) gives columns [1, 4).
  item.left = static_cast<int>(std::max<std::int64_t>(clip.left, ceilDiv(minX, kSub)));
  item.right = static_cast<int>(std::min<std::int64_t>(clip.right, floorDiv(maxX, kSub) + 1));
  item.top = static_cast<int>(std::max<std::int64_t>(clip.top, ceilDiv(minY, kSub)));
  item.bottom = static_cast<int>(std::min<std::int64_t>(clip.bottom, floorDiv(maxY, kSub) + 1));
  return item.left < item.right && item.top < item.bottom;
}

// Derives what is constant over the whole item, so the varyings, their count and the perspective
// flag must be set before the call.
void TriangleSetup::finish(TriangleItem& item) const {
  const VaryingLayout& layout = pipeline_.varyings;
  for (std::size_t s = 0; s < kTextureStages; ++s) {
    // NaN stays for a stage without texture coordinates and for one whose level changes from pixel
    // to pixel under perspective.
    item.lod[s] = std::numeric_limits<float>::quiet_NaN();
    const int t = layout.texcoord[s];
    if (t >= 0 && !item.perspective && pipeline_.samplers[s].needsLod()) {
      const auto& u = item.varyings[static_cast<std::size_t>(t)];
      const auto& v = item.varyings[static_cast<std::size_t>(t + 1)];
      item.lod[s] = footprintLod(pipeline_.samplers[s], u.dx, v.dx, u.dy, v.dy);
    } else if (t >= 0 && !pipeline_.samplers[s].needsLod()) {
      item.lod[s] = 0.0f;
    }
  }
  item.flatDiffuse = false;
  // Under perspective the planes hold colour times 1/w, so their origin is not a colour, even
  // where the slopes are zero.
  if (layout.diffuse >= 0 && !item.perspective) {
    bool flat = true;
    float rgba[4];
    for (int c = 0; c < 4; ++c) {
      const AttributePlane& p = item.varyings[static_cast<std::size_t>(layout.diffuse + c)];
      flat = flat && p.dx == 0.0f && p.dy == 0.0f;
      rgba[c] = p.origin;
    }
    if (flat) {
      item.flatDiffuse = true;
      item.diffuse = rgbaToArgb(rgba);
    }
  }
}

// Requires corners of non-zero area, which callers check first, because every plane divides by
// det.
void TriangleSetup::screenPlanes(const float* const v[3], const std::int64_t x[3],
                                 const std::int64_t y[3], TriangleItem& item) const {
  const float* s[3] = {screenOf(v[0]), screenOf(v[1]), screenOf(v[2])};
  item.refX = static_cast<float>(x[0]) / kSub;
  item.refY = static_cast<float>(y[0]) / kSub;
  // The differences are taken in integers and are exact before they are scaled to pixels.
  const double x1 = static_cast<double>(x[1] - x[0]) / kSub;
  const double y1 = static_cast<double>(y[1] - y[0]) / kSub;
  const double x2 = static_cast<double>(x[2] - x[0]) / kSub;
  const double y2 = static_cast<double>(y[2] - y[0]) / kSub;
  const double det = x1 * y2 - x2 * y1;
  const auto plane = [&](double q0, double q1, double q2) {
    return planeOf(q0, q1, q2, x1, y1, x2, y2, det);
  };
  item.depth = plane(s[0][2], s[1][2], s[2][2]);
  // Element 3 of a screen position is 1/w, so equal values mean that plain linear interpolation is
  // already correct.
  item.perspective = !(s[0][3] == s[1][3] && s[1][3] == s[2][3]);
  item.inverseW = plane(s[0][3], s[1][3], s[2][3]);
  item.varyingCount = pipeline_.varyings.count;
  const float* a[3] = {varyingsOf(v[0]), varyingsOf(v[1]), varyingsOf(v[2])};
  for (int k = 0; k < item.varyingCount; ++k) {
    // A value 8 at w = 2 is stored as 8 * 0.5 = 4; dividing by the 1/w plane, 0.5 there, gives 8
    // back.
    const double w0 = item.perspective ? s[0][3] : 1.0;
    const double w1 = item.perspective ? s[1][3] : 1.0;
    const double w2 = item.perspective ? s[2][3] : 1.0;
    item.varyings[static_cast<std::size_t>(k)] = plane(a[0][k] * w0, a[1][k] * w1, a[2][k] * w2);
  }
}

// A value q / Hw is a plane over the screen even where Hw <= 0: with the
// corners' rows r = (X, Y, Hw), X and Y in pixels times Hw, the plane is
// (x, y, 1) . c with c = M^-1 q, whose columns are r1 x r2, r2 x r0 and
// r0 x r1 over the determinant. The planes are taken at the viewport's
// centre, which every draw of the triangle shares.
bool TriangleSetup::homogeneousPlanes(const float* const v[3], const ScreenMapping& mapping,
                                      TriangleItem& item) const {
  using Row = std::array<double, 3>;
  Row r[3];
  for (int i = 0; i < 3; ++i) {
    const float* h = v[i] + kRecordPosition;
    const double w = h[3];
    r[i] = {mapping.offsetX * w + static_cast<double>(mapping.scaleX) * h[0],
            mapping.offsetY * w + static_cast<double>(mapping.scaleY) * h[1], w};
  }
  const auto cross = [](const Row& a, const Row& b) {
    return Row{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  const Row c0 = cross(r[1], r[2]);
  const Row c1 = cross(r[2], r[0]);
  const Row c2 = cross(r[0], r[1]);
  const double det = r[0][0] * c0[0] + r[0][1] * c0[1] + r[0][2] * c0[2];
  // Written as a negated comparison so that NaN is refused along with zero; an infinite
  // determinant fails the second test.
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) {
    return false;
  }
  // Set before any plane is built, because the lambda below evaluates each origin at this point.
  item.refX = mapping.offsetX;
  item.refY = mapping.offsetY;
  const auto plane = [&](double q0, double q1, double q2) {
    Row c;
    for (std::size_t k = 0; k < 3; ++k) {
      c[k] = (q0 * c0[k] + q1 * c1[k] + q2 * c2[k]) / det;
    }
    AttributePlane p;
    p.origin = static_cast<float>(c[0] * item.refX + c[1] * item.refY + c[2]);
    p.dx = static_cast<float>(c[0]);
    p.dy = static_cast<float>(c[1]);
    return p;
  };
  const double w[3] = {r[0][2], r[1][2], r[2][2]};
  const auto depthOf = [&](int i) {
    // Screen depth is offsetZ + scaleZ * z / w; multiplied by w it becomes the q that the solve
    // expects.
    return mapping.offsetZ * w[i] + static_cast<double>(mapping.scaleZ) * v[i][kRecordPosition + 2];
  };
  item.depth = plane(depthOf(0), depthOf(1), depthOf(2));
  // Corners at one w: the planes hold the values themselves, q Hw / Hw.
  item.perspective = !(w[0] == w[1] && w[1] == w[2]);
  item.inverseW = plane(1.0, 1.0, 1.0);
  item.varyingCount = pipeline_.varyings.count;
  const float* a[3] = {varyingsOf(v[0]), varyingsOf(v[1]), varyingsOf(v[2])};
  for (int k = 0; k < item.varyingCount; ++k) {
    // The solve yields q / w, the reverse of screenPlanes' scaling: with perspective the raw value
    // gives value/w, and without it value * w gives the value itself.
    const double m[3] = {item.perspective ? 1.0 : w[0], item.perspective ? 1.0 : w[1],
                         item.perspective ? 1.0 : w[2]};
    item.varyings[static_cast<std::size_t>(k)] =
        plane(a[0][k] * m[0], a[1][k] * m[1], a[2][k] * m[2]);
  }
  return true;
}

void TriangleSetup::triangle(const float* v0, const float* v1, const float* v2,
                             bool counterClockwise, std::vector<TriangleItem>& out) const {
  const float* v[3] = {v0, v1, v2};
  std::int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = snap(screenOf(v[i])[0]);
    y[i] = snap(screenOf(v[i])[1]);
  }
  // Built in place to save a copy. The reference holds because nothing else is appended before the
  // function returns.
  TriangleItem& item = out.emplace_back();
  if (!cover(x, y, item)) {
    out.pop_back();
    return;
  }
  item.counterClockwise = counterClockwise;
  screenPlanes(v, x, y, item);
  finish(item);
}

void TriangleSetup::clippedTriangle(const float* const whole[3], const ClippedPolygon& polygon,
                                    bool onScreen, const ScreenMapping& mapping,
                                    bool counterClockwise, std::vector<TriangleItem>& out) const {
  const auto snapped = [](const float* record) {
    return std::array<std::int64_t, 2>{snap(screenOf(record)[0]), snap(screenOf(record)[1])};
  };
  // Planes, level of detail and flat colour are worked out once for the whole triangle, and every
  // part of the fan starts as a copy.
  TriangleItem shape;
  if (onScreen) {
    std::int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      const auto p = snapped(whole[i]);
      x[i] = p[0];
      y[i] = p[1];
    }
    // The whole triangle draws nothing at no area: nor do its parts.
    if ((x[1] - x[0]) * (y[2] - y[0]) == (x[2] - x[0]) * (y[1] - y[0])) {
      return;
    }
    // The same snapped corners and the same routine as in triangle(), so the planes come out bit
    // for bit equal to an unclipped draw's.
    screenPlanes(whole, x, y, shape);
  } else if (!homogeneousPlanes(whole, mapping, shape)) {
    return;
  }
  shape.counterClockwise = counterClockwise;
  finish(shape);
  const int count = polygon.count;
  std::array<std::array<std::int64_t, 2>, ClippedPolygon::kMaxVertices> p;
  for (int k = 0; k < count; ++k) {
    p[static_cast<std::size_t>(k)] = snapped(polygon.vertices[static_cast<std::size_t>(k)]);
  }
  const auto own = [&](int a, int b) {
    const auto& from = p[static_cast<std::size_t>(a)];
    const auto& to = p[static_cast<std::size_t>(b)];
    return std::array<std::int64_t, 4>{from[0], from[1], to[0], to[1]};
  };
  // The polygon's edge k: on the line it came from.
  const auto edge = [&](int k) {
    const EdgeSource& source = polygon.edges[static_cast<std::size_t>(k)];
    // Without a source line the edge runs between the polygon's own snapped vertices. With one,
    // the source's ends are used, so that rounding a cut vertex to 1/256 pixel does not tilt the
    // edge.
    if (!source.from) {
      return own(k, (k + 1) % count);
    }
    const auto from = snapped(source.from);
    const auto to = snapped(source.to);
    return std::array<std::int64_t, 4>{from[0], from[1], to[0], to[1]};
  };
  // A fan from vertex 0: edges inside the polygon run between its own
  // vertices, so the parts share them exactly.
  for (int i = 1; i + 1 < count; ++i) {
    // Five vertices give parts (0, 1, 2), (0, 2, 3) and (0, 3, 4). Only the first has polygon edge
    // 0 and only the last has the closing edge 4; the remaining sides are diagonals that
    // neighbours run in opposite directions.
    const std::array<std::int64_t, 4> lines[3] = {i == 1 ? edge(0) : own(0, i), edge(i),
                                                  i + 2 == count ? edge(i + 1) : own(i + 1, 0)};
    const auto& a = p[0];
    const auto& b = p[static_cast<std::size_t>(i)];
    const auto& c = p[static_cast<std::size_t>(i + 1)];
    const std::int64_t x[3] = {a[0], b[0], c[0]};
    const std::int64_t y[3] = {a[1], b[1], c[1]};
    TriangleItem item = shape;
    if (cover(x, y, item, lines)) {
      out.push_back(item);
    }
  }
}

void TriangleSetup::line(const float* a, const float* b, std::vector<TriangleItem>& out) const {
  const float* sa = screenOf(a);
  const float* sb = screenOf(b);
  const double dx = static_cast<double>(sb[0]) - sa[0];
  const double dy = static_cast<double>(sb[1]) - sa[1];
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  const double length = xMajor ? dx : dy;
  // Both differences are zero here, and planeAlong would divide by the length.
  if (length == 0.0) {
    return;
  }
  // The line covers one pixel per step along its major axis, from its
  // start up to (or, with LASTPIXEL, including) the pixel of its end.
  const double extend = pipeline_.lastPixel ? 0.5 / std::fabs(length) : 0.0;
  const double ex = sa[0] + dx * (1.0 + extend);
  const double ey = sa[1] + dy * (1.0 + extend);
  // Half a pixel to each side on the minor axis makes a band one pixel thick, measured along that
  // axis.
  const double hx = xMajor ? 0.0 : 0.5;
  const double hy = xMajor ? 0.5 : 0.0;
  const std::int64_t cx[4] = {snap(static_cast<float>(sa[0] - hx)),
                              snap(static_cast<float>(ex - hx)), snap(static_cast<float>(ex + hx)),
                              snap(static_cast<float>(sa[0] + hx))};
  const std::int64_t cy[4] = {snap(static_cast<float>(sa[1] - hy)),
                              snap(static_cast<float>(ey - hy)), snap(static_cast<float>(ey + hy)),
                              snap(static_cast<float>(sa[1] + hy))};
  TriangleItem shape;
  shape.refX = sa[0];
  shape.refY = sa[1];
  shape.perspective = sa[3] != sb[3];
  shape.depth = planeAlong(sa[2], sb[2], length, xMajor);
  shape.inverseW = planeAlong(sa[3], sb[3], length, xMajor);
  shape.varyingCount = pipeline_.varyings.count;
  const float* va = varyingsOf(a);
  const float* vb = varyingsOf(b);
  for (int k = 0; k < shape.varyingCount; ++k) {
    const double wa = shape.perspective ? sa[3] : 1.0;
    const double wb = shape.perspective ? sb[3] : 1.0;
    shape.varyings[static_cast<std::size_t>(k)] =
        planeAlong(va[k] * wa, vb[k] * wb, length, xMajor);
  }
  finish(shape);
  // The corners go round the parallelogram, so both triangles wind alike and share the diagonal
  // from 0 to 2.
  const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (const auto& c : corners) {
    const std::int64_t x[3] = {cx[c[0]], cx[c[1]], cx[c[2]]};
    const std::int64_t y[3] = {cy[c[0]], cy[c[1]], cy[c[2]]};
    TriangleItem item = shape;
    if (cover(x, y, item)) {
      out.push_back(item);
    }
  }
}

void TriangleSetup::point(const float* v, float size, std::vector<TriangleItem>& out) const {
  const float* s = screenOf(v);
  // Sizes below 1 are raised to 1: at x = 10 the square runs from 9.5 to 10.5 and covers column 10
  // alone.
  const float half = std::max(size, 1.0f) * 0.5f;
  const std::int64_t x0 = snap(s[0] - half), x1 = snap(s[0] + half);
  const std::int64_t y0 = snap(s[1] - half), y1 = snap(s[1] + half);
  // Slopes stay at their default 0 and perspective stays false, so each attribute is constant over
  // the square and is stored without the 1/w factor.
  TriangleItem shape;
  shape.refX = s[0];
  shape.refY = s[1];
  shape.depth.origin = s[2];
  shape.inverseW.origin = s[3];
  shape.varyingCount = pipeline_.varyings.count;
  const float* a = varyingsOf(v);
  for (int k = 0; k < shape.varyingCount; ++k) {
    shape.varyings[static_cast<std::size_t>(k)].origin = a[k];
  }
  finish(shape);
  // Both triangles wind clockwise and share the diagonal from (x0, y0) to (x1, y1), whose pixel
  // centres the top-left rule gives to one of them.
  const std::int64_t xs[2][3] = {{x0, x1, x1}, {x0, x1, x0}};
  const std::int64_t ys[2][3] = {{y0, y0, y1}, {y0, y1, y1}};
  for (int t = 0; t < 2; ++t) {
    TriangleItem item = shape;
    if (cover(xs[t], ys[t], item)) {
      out.push_back(item);
    }
  }
}

}  // namespace platform::d3d9
