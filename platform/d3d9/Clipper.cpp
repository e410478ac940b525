/*
 * Cuts polygons and lines at the planes chosen by a bit mask, using the signed distances each
 * vertex record carries; zero or more is inside. Cut points are new records in a scratch buffer
 * that both clip methods restart, so returned pointers to them hold only until the next clip.
 */
#include "platform/d3d9/Clipper.h"

#include <algorithm>

namespace platform::d3d9 {
namespace {

// New vertices one primitive can need: one per plane and polygon side.
constexpr int kScratchRecords = 64;

}  // namespace

const float* Clipper::interpolate(const float* inside, const float* outside, float t) {
  const int stride = vertices_.stride;
  // Sized for all records at once, so that later calls with the same stride don't move records
  // already handed out.
  if (scratch_.size() < static_cast<std::size_t>(kScratchRecords * stride)) {
    scratch_.resize(static_cast<std::size_t>(kScratchRecords * stride));
  }
  if (used_ >= kScratchRecords) {
    return nullptr;
  }
  float* r = scratch_.data() + static_cast<std::ptrdiff_t>(used_++) * stride;
  for (int i = 0; i < stride; ++i) {
    // The distances are blended along with the rest, so the next planes can test the new vertex
    // too.
    r[i] = inside[i] + (outside[i] - inside[i]) * t;
  }
  vertices_.mapping.project(r + kRecordPosition, screenOf(r));
  return r;
}

int Clipper::clipPolygon(const float* const* in, int count, std::uint32_t planes,
                         const float** out) {
  used_ = 0;
  const float* bufferA[32];
  const float* bufferB[32];
  const float** current = bufferA;
  const float** next = bufferB;
  std::copy(in, in + count, current);
  const int base = vertices_.distanceOffset();
  for (int p = 0; p < vertices_.planes && count > 0; ++p) {
    if (!(planes & (1u << p))) {
      continue;
    }
    int produced = 0;
    // One side adds at most two vertices, so stopping at 30 keeps within the 32 entries.
    for (int i = 0; i < count && produced < 30; ++i) {
      const float* a = current[i];
      const float* b = current[(i + 1) % count];
      const float da = a[base + p];
      const float db = b[base + p];
      const bool aIn = da >= 0.0f;
      const bool bIn = db >= 0.0f;
      if (aIn) {
        next[produced++] = a;
      }
      if (aIn != bIn) {
        // Measured from the inside end whichever way the side runs: distances 3 and -1 give t =
        // 0.75.
        const float* v =
            aIn ? interpolate(a, b, da / (da - db)) : interpolate(b, a, db / (db - da));
        if (!v) {
          return 0;
        }
        next[produced++] = v;
      }
    }
    std::swap(current, next);
    count = produced;
  }
  std::copy(current, current + count, out);
  return count < 3 ? 0 : count;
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
    if (da < 0.0f) {
      t0 = std::max(t0, da / (da - db));
    } else if (db < 0.0f) {
      t1 = std::min(t1, da / (da - db));
    }
  }
  // Entering one plane only after leaving another means nothing is visible, though no single plane
  // rejected the line.
  if (!(t0 < t1)) {
    return false;
  }
  outA = t0 > 0.0f ? interpolate(a, b, t0) : a;
  outB = t1 < 1.0f ? interpolate(a, b, t1) : b;
  return outA && outB;
}

}  // namespace platform::d3d9
