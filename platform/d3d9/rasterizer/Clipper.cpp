/*
 * Cuts by one plane at a time, using the signed distances each record carries: zero or more is
 * inside. clipPolygon runs cut once or twice, and cut rewrites the polygon by way of spare_;
 * clipLine only narrows a parameter range and makes its end records last. Both draw new records
 * from scratch_ through interpolate and first reset used_, which gives up the records of the call
 * before.
 */
#include "platform/d3d9/rasterizer/Clipper.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

// New vertices one primitive can need: one per plane and polygon side.
constexpr int kScratchRecords = 64;

}  // namespace

const float* Clipper::interpolate(const float* inside, const float* outside, float t) {
  const int stride = vertices_.stride;
  // Room for all the records is made before the first is handed out, so no resize within a call
  // moves records that pointers already name.
  if (scratch_.size() < static_cast<std::size_t>(kScratchRecords * stride)) {
    scratch_.resize(static_cast<std::size_t>(kScratchRecords * stride));
  }
  if (used_ >= kScratchRecords) {
    return nullptr;
  }
  float* r = scratch_.data() + static_cast<std::ptrdiff_t>(used_++) * stride;
  for (int i = 0; i < stride; ++i) {
    r[i] = inside[i] + (outside[i] - inside[i]) * t;
  }
  // The screen position is projected anew from the interpolated one, as it does not vary linearly
  // along the edge in H.
  vertices_.mapping.project(r + kRecordPosition, screenOf(r));
  return r;
}

int Clipper::clipPolygon(const float* const* in, int count, std::uint32_t planes,
                         ClippedPolygon& out) {
  used_ = 0;
  out.count = count;
  for (int i = 0; i < count; ++i) {
    out.vertices[static_cast<std::size_t>(i)] = in[i];
    out.edges[static_cast<std::size_t>(i)] = {in[i], in[(i + 1) % count]};
  }
  // The screen planes come first; the edges they leave are the lines from
  // there on, as vertices outside them have no screen position.
  const std::uint32_t screen = planes & vertices_.screenPlanes;
  if (screen != 0) {
    if (!cut(out, screen)) {
      return 0;
    }
    // With the sources cleared, the next cut names each edge by its current ends, which may
    // themselves be new records.
    std::fill(out.edges.begin(), out.edges.begin() + out.count, EdgeSource{});
  }
  if (!cut(out, planes & ~vertices_.screenPlanes)) {
    return 0;
  }
  return out.count < 3 ? 0 : out.count;
}

bool Clipper::cut(ClippedPolygon& polygon, std::uint32_t planes) {
  const int base = vertices_.distanceOffset();
  for (int p = 0; p < vertices_.planes && polygon.count > 0; ++p) {
    if (!(planes & (1u << p))) {
      continue;
    }
    const int count = polygon.count;
    int produced = 0;
    const auto add = [&](const float* v, EdgeSource edge) {
      spare_.vertices[static_cast<std::size_t>(produced)] = v;
      spare_.edges[static_cast<std::size_t>(produced++)] = edge;
    };
    // One side adds at most two entries, so this bound keeps produced within the arrays.
    for (int i = 0; i < count && produced < ClippedPolygon::kMaxVertices - 2; ++i) {
      const float* a = polygon.vertices[static_cast<std::size_t>(i)];
      const float* b = polygon.vertices[static_cast<std::size_t>((i + 1) % count)];
      const EdgeSource source = polygon.edges[static_cast<std::size_t>(i)];
      // A part of the edge lies on the whole edge's line.
      const EdgeSource part = source.from ? source : EdgeSource{a, b};
      const float da = a[base + p];
      const float db = b[base + p];
      const bool aIn = da >= 0.0f;
      const bool bIn = db >= 0.0f;
      if (aIn) {
        add(a, bIn ? source : part);
      }
      if (aIn != bIn) {
        // Distances 3 and -1 give t = 3 / 4 from the inside end, whichever of a and b that is. The
        // new record's other distances are interpolated too, so later planes read them directly.
        const float* v =
            aIn ? interpolate(a, b, da / (da - db)) : interpolate(b, a, db / (db - da));
        if (!v) {
          return false;
        }
        // Where the edge leaves, the next edge runs along the plane.
        add(v, aIn ? EdgeSource{} : part);
      }
    }
    polygon.count = produced;
    std::copy_n(spare_.vertices.begin(), produced, polygon.vertices.begin());
    std::copy_n(spare_.edges.begin(), produced, polygon.edges.begin());
  }
  return true;
}

bool Clipper::clipLine(const float* a, const float* b, std::uint32_t planes, const float*& outA,
                       const float*& outB) {
  used_ = 0;
  const int base = vertices_.distanceOffset();
  float t0 = 0.0f;
  float t1 = 1.0f;
  for (int p = 0; p < vertices_.planes; ++p) {
    if (!(planes & (1u << p))) {
      continue;
    }
    const float da = a[base + p];
    const float db = b[base + p];
    if (da < 0.0f && db < 0.0f) {
      return false;
    }
    // Here t runs from a for both ends: distances -1 and 3 raise t0 to 0.25, 3 and -1 lower t1 to
    // 0.75.
    if (da < 0.0f) {
      t0 = std::max(t0, da / (da - db));
    } else if (db < 0.0f) {
      t1 = std::min(t1, da / (da - db));
    }
  }
  // Each plane may leave a part with none in common; a line that only touches a plane from outside
  // also ends here.
  if (!(t0 < t1)) {
    return false;
  }
  outA = t0 > 0.0f ? interpolate(a, b, t0) : a;
  outB = t1 < 1.0f ? interpolate(a, b, t1) : b;
  return outA && outB;
}

}  // namespace platform::d3d9
