/*
 * Turns each primitive of a range into entries of an ItemList. Triangles are tried two at a time
 * as a quad first, and go one by one through rejection, clipping, culling and the fill mode
 * otherwise; wireframe and point fill send a triangle's edges or corners through the same steps as
 * real lines and points. Setup appends to items.triangles whatever the primitive kind, and the
 * matching entries of the item list's order are added straight afterwards, so drawing order
 * follows primitive order. The clipped polygon's storage is reused from triangle to triangle.
 */
#include "platform/d3d9/rasterizer/PrimitiveAssembler.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

struct Triangle {
  std::uint32_t v[3];
};

// Vertex numbers of triangle k; strips alternate their winding back so
// that every triangle faces the way the first does.
inline Triangle triangleOf(D3DPRIMITIVETYPE type, UINT k) {
  switch (type) {
    case D3DPT_TRIANGLESTRIP:
      // Triangle 1 of a strip is (2, 1, 3), not (1, 2, 3); triangle 2 is (2, 3, 4) again.
      return (k & 1) ? Triangle{{k + 1, k, k + 2}} : Triangle{{k, k + 1, k + 2}};
    case D3DPT_TRIANGLEFAN:
      return {{0, k + 1, k + 2}};
    default:
      return {{3 * k, 3 * k + 1, 3 * k + 2}};
  }
}

std::uint32_t vertexOf(const DrawCall& call, std::uint32_t n) {
  return call.indices.empty() ? n : call.indices[n];
}

// Twice the signed screen area of a polygon, in 1/256 pixels squared.
double polygonArea(const float* const* v, int count) {
  double area = 0.0;
  // Summed as a fan around v[0]; fewer than three vertices run no step and give 0, which the
  // caller drops.
  for (int i = 1; i + 1 < count; ++i) {
    area += signedArea(v[0], v[i], v[i + 1]);
  }
  return area;
}

constexpr std::size_t kNoItem = ~std::size_t{0};

// How many of triangle b's vertices triangle a has too.
int sharedVertices(const std::uint32_t a[3], const std::uint32_t b[3]) {
  int shared = 0;
  for (int i = 0; i < 3; ++i) {
    // Counts b's corners, not distinct vertices: strip triangles (0, 1, 2) and (2, 1, 3) give 2, a
    // common edge.
    shared += a[0] == b[i] || a[1] == b[i] || a[2] == b[i];
  }
  return shared;
}

}  // namespace

void PrimitiveAssembler::assemble(const DrawCall& call, UINT first, UINT count, ItemList& items) {
  const UINT end = first + count;
  switch (call.type) {
    case D3DPT_TRIANGLELIST:
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
      return triangles(call, first, end, items);
    case D3DPT_LINELIST:
    case D3DPT_LINESTRIP:
      return lines(call, first, end, items);
    case D3DPT_POINTLIST:
      return points(call, first, end, items);
    default:
      return;
  }
}

// Setup may have appended no item, one or several since `from`; each gets its own entry, by index
// because the vector may move as it grows.
void PrimitiveAssembler::addTriangles(std::size_t from, ItemList& items) const {
  for (std::size_t i = from; i < items.triangles.size(); ++i) {
    const TriangleItem& t = items.triangles[i];
    items.add(ItemList::Kind::Triangle, static_cast<std::uint32_t>(i), t.left, t.top, t.right,
              t.bottom);
  }
}

void PrimitiveAssembler::triangles(const DrawCall& call, UINT first, UINT end, ItemList& items) {
  // The item of the previous triangle while it may start a pair: the
  // triangle made exactly one item, not paired with the one before.
  std::size_t open = kNoItem;
  std::uint32_t openVertices[3] = {};
  for (UINT k = first; k < end; ++k) {
    const Triangle t = triangleOf(call.type, k);
    const std::uint32_t a[3] = {vertexOf(call, t.v[0]), vertexOf(call, t.v[1]),
                                vertexOf(call, t.v[2])};
    // The second triangle must lie inside the range too, since the next range assembles its own
    // first primitive.
    if (quads_ && k + 1 < end) {
      const Triangle u = triangleOf(call.type, k + 1);
      const std::uint32_t b[3] = {vertexOf(call, u.v[0]), vertexOf(call, u.v[1]),
                                  vertexOf(call, u.v[2])};
      const float* ra[3] = {vertices_.record(a[0]), vertices_.record(a[1]), vertices_.record(a[2])};
      const float* rb[3] = {vertices_.record(b[0]), vertices_.record(b[1]), vertices_.record(b[2])};
      std::uint32_t outside = 0;
      for (int i = 0; i < 3; ++i) {
        outside |= vertices_.outside[a[i]] | vertices_.outside[b[i]];
      }
      const std::size_t before = items.quads.size();
      if (quads_->tryQuad(ra, rb, outside, items.quads)) {
        // A pair can be taken without leaving a quad; both triangles are then done with and
        // nothing is drawn.
        if (items.quads.size() > before) {
          const QuadItem& q = items.quads.back();
          items.add(ItemList::Kind::Quad, static_cast<std::uint32_t>(before), q.left, q.top,
                    q.right, q.bottom);
        }
        ++k;
        // The quad now stands between the items in drawing order, yet the next triangle item would
        // still directly follow the open one in items.triangles, so the pair must be closed here.
        open = kNoItem;
        continue;
      }
    }
    const std::size_t before = items.triangles.size();
    triangle(a[0], a[1], a[2], items);
    const bool one = items.triangles.size() == before + 1;
    // The test against kNoItem has to stay: kNoItem + 1 wraps to 0, which would match `before`
    // while the list is empty.
    if (one && open != kNoItem && open + 1 == before && sharedVertices(openVertices, a) == 2) {
      items.triangles[open].pairsWithNext = true;
      // An item belongs to one pair at most: of four triangles in a row that share edges, 0 pairs
      // with 1 and 2 with 3.
      open = kNoItem;
    } else {
      open = one ? before : kNoItem;
      std::copy(a, a + 3, openVertices);
    }
  }
}

void PrimitiveAssembler::triangle(std::uint32_t i0, std::uint32_t i1, std::uint32_t i2,
                                  ItemList& items) {
  const std::uint32_t o0 = vertices_.outside[i0];
  const std::uint32_t o1 = vertices_.outside[i1];
  const std::uint32_t o2 = vertices_.outside[i2];
  // One invalid vertex drops the triangle, but a clip plane does so only when all three vertices
  // are outside that same plane.
  if (((o0 | o1 | o2) & kInvalidVertex) || (o0 & o1 & o2)) {
    return;
  }
  const float* in[3] = {vertices_.record(i0), vertices_.record(i1), vertices_.record(i2)};
  const std::uint32_t cut = o0 | o1 | o2;
  const float* const* polygon = in;
  int count = 3;
  if (cut) {
    count = clipper_.clipPolygon(in, 3, cut, clipped_);
    polygon = clipped_.vertices.data();
  }
  // Facing is judged on what clipping left, and an area of exactly 0 is dropped whatever the cull
  // mode.
  const double area = polygonArea(polygon, count);
  if (count < 3 || area == 0.0 || culled(pipeline_.cullMode, area)) {
    return;
  }
  const bool counterClockwise = area < 0.0;
  if (pipeline_.fillMode == D3DFILL_WIREFRAME) {
    // The edges are those of the unclipped triangle, each clipped on its own by line(), so the
    // sides that clipping adds along a plane draw no line.
    const std::uint32_t outside[3] = {o0, o1, o2};
    for (int e = 0; e < 3; ++e) {
      const int f = (e + 1) % 3;
      line(in[e], outside[e], in[f], outside[f], items);
    }
    return;
  }
  if (pipeline_.fillMode == D3DFILL_POINT) {
    for (const std::uint32_t i : {i0, i1, i2}) {
      point(i, items);
    }
    return;
  }
  const std::size_t before = items.triangles.size();
  if (cut) {
    setup_.clippedTriangle(in, clipped_, (cut & vertices_.screenPlanes) == 0, vertices_.mapping,
                           counterClockwise, items.triangles);
  } else {
    setup_.triangle(in[0], in[1], in[2], counterClockwise, items.triangles);
  }
  addTriangles(before, items);
}

void PrimitiveAssembler::lines(const DrawCall& call, UINT first, UINT end, ItemList& items) {
  const bool strip = call.type == D3DPT_LINESTRIP;
  for (UINT k = first; k < end; ++k) {
    const std::uint32_t a = vertexOf(call, strip ? k : 2 * k);
    const std::uint32_t b = vertexOf(call, strip ? k + 1 : 2 * k + 1);
    line(vertices_.record(a), vertices_.outside[a], vertices_.record(b), vertices_.outside[b],
         items);
  }
}

void PrimitiveAssembler::line(const float* a, std::uint32_t outsideA, const float* b,
                              std::uint32_t outsideB, ItemList& items) {
  if (((outsideA | outsideB) & kInvalidVertex) || (outsideA & outsideB)) {
    return;
  }
  const std::size_t before = items.triangles.size();
  if ((outsideA | outsideB) == 0) {
    setup_.line(a, b, items.triangles);
  } else {
    const float* ca = nullptr;
    const float* cb = nullptr;
    // When nothing of the line is left no item is appended, and addTriangles below finds nothing
    // to add.
    if (clipper_.clipLine(a, b, outsideA | outsideB, ca, cb)) {
      setup_.line(ca, cb, items.triangles);
    }
  }
  addTriangles(before, items);
}

void PrimitiveAssembler::points(const DrawCall& call, UINT first, UINT end, ItemList& items) {
  for (UINT k = first; k < end; ++k) {
    point(vertexOf(call, k), items);
  }
}

void PrimitiveAssembler::point(std::uint32_t i, ItemList& items) {
  // A point is never clipped: one outside any plane, or invalid, is dropped whole, even if its
  // size would reach back inside.
  if (vertices_.outside[i] != 0) {
    return;
  }
  const std::size_t before = items.triangles.size();
  setup_.point(vertices_.record(i), pipeline_.pointSize, items.triangles);
  addTriangles(before, items);
}

}  // namespace platform::d3d9
