/*
 * Resizes a texel image by working out, for each new position along an axis, which old texels
 * contribute and with what weight, then summing them. Width, height and depth are handled in
 * separate passes, each feeding the next, so a pass only needs weights along one axis. The kind
 * that does no scaling bypasses this and copies the overlapping corner. The destination is
 * assigned only after every step has succeeded.
 */
#include "platform/d3dx9/ImageScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <platform/d3dx9/D3DXTexture.h>

namespace platform::d3dx9 {

namespace {

// One old texel's share of a new texel.
struct Tap {
  UINT index;
  double weight;
};
// For each new position along an axis, the old positions it is made of.
using AxisTaps = std::vector<std::vector<Tap>>;

// Positions beyond the edges wrap around, or are mirrored at the edge.
UINT address(long long i, UINT size, bool mirror) {
  // With n = 4, position -1 wraps to 3 and 4 wraps to 0; mirrored, -1 gives 0 and 4 gives 3.
  // Adding n before the second remainder is needed because % keeps the sign of a negative i.
  const long long n = size;
  if (!mirror) {
    return static_cast<UINT>(((i % n) + n) % n);
  }
  const long long period = 2 * n;
  const long long m = ((i % period) + period) % period;
  return static_cast<UINT>(m < n ? m : period - 1 - m);
}

std::vector<Tap> tapsAt(UINT x, UINT from, UINT to, FilterKind kind, bool mirror) {
  std::vector<Tap> taps;
  const auto add = [&](long long i, double weight) {
    // Dropping zero weights spares needless taps, for instance the second linear one when the
    // centre falls exactly on an old texel.
    if (weight > 0.0) {
      taps.push_back({address(i, from, mirror), weight});
    }
  };
  const double scale = static_cast<double>(from) / to;
  // The new texel's centre in old texel positions (texel i spans i .. i + 1).
  const double centre = (x + 0.5) * scale - 0.5;
  switch (kind) {
    case FilterKind::Point:
      // From 8 to 4 texels, x = 1 gives 1.5 * 2 = 3, so old texel 3 is taken. The minimum guards
      // against rounding past the last texel.
      add(std::min<long long>(static_cast<long long>((x + 0.5) * scale), from - 1), 1.0);
      break;
    case FilterKind::Linear: {
      // From 2 to 4 texels, x = 1 has its centre at 0.25: texel 0 weighs 0.75 and texel 1 weighs
      // 0.25. At x = 0 the centre is -0.25, so a quarter comes from position -1, which address()
      // wraps or mirrors.
      const double below = std::floor(centre);
      add(static_cast<long long>(below), 1.0 - (centre - below));
      add(static_cast<long long>(below) + 1, centre - below);
      break;
    }
    case FilterKind::Triangle: {
      // From 4 to 2 texels the radius is 2. For x = 0 the centre is 0.5, and positions -1 to 2
      // weigh 0.25, 0.75, 0.75 and 0.25, which the division below halves.
      const double radius = std::max(1.0, scale);
      for (auto i = static_cast<long long>(std::ceil(centre - radius));
           i <= static_cast<long long>(std::floor(centre + radius)); ++i) {
        add(i, 1.0 - std::abs(static_cast<double>(i) - centre) / radius);
      }
      break;
    }
    case FilterKind::Box:
    case FilterKind::None: {
      // From 3 to 2 texels, x = 0 covers 0 to 1.5: all of texel 0 and half of texel 1, giving 2/3
      // and 1/3 once normalised.
      const double low = x * scale, high = (x + 1) * scale;
      for (auto i = static_cast<long long>(std::floor(low)); static_cast<double>(i) < high; ++i) {
        add(i, std::min(high, i + 1.0) - std::max(low, static_cast<double>(i)));
      }
      break;
    }
  }
  // Makes the weights add up to 1, so an evenly coloured image keeps its colour.
  double total = 0.0;
  for (const Tap& tap : taps) {
    total += tap.weight;
  }
  for (Tap& tap : taps) {
    tap.weight /= total;
  }
  return taps;
}

AxisTaps axisTaps(UINT from, UINT to, FilterKind kind, bool mirror) {
  AxisTaps taps(to);
  for (UINT x = 0; x < to; ++x) {
    taps[x] = tapsAt(x, from, to, kind, mirror);
  }
  return taps;
}

// Changes the size of one axis only. The taps depend solely on the position along that axis, so
// they are computed once and reused for every line. The input must be a different buffer from the
// output, which is allocated before the input is read.
bool resampleAxis(const TexelBuffer& in, int axis, UINT size, const ImageFilter& filter,
                  TexelBuffer& out) {
  UINT dims[3] = {in.width(), in.height(), in.depth()};
  const AxisTaps taps = axisTaps(dims[axis], size, filter.kind, filter.mirror[axis]);
  dims[axis] = size;
  if (!out.allocate(dims[0], dims[1], dims[2])) {
    return false;
  }
  for (UINT z = 0; z < dims[2]; ++z) {
    for (UINT y = 0; y < dims[1]; ++y) {
      for (UINT x = 0; x < dims[0]; ++x) {
        UINT at[3] = {x, y, z};
        double sum[4] = {0.0, 0.0, 0.0, 0.0};
        for (const Tap& tap : taps[at[axis]]) {
          // Only the coordinate on the resized axis is replaced; the other two are the same in
          // both images.
          at[axis] = tap.index;
          const float* texel = in.at(at[0], at[1], at[2]);
          for (int c = 0; c < 4; ++c) {
            sum[c] += tap.weight * texel[c];
          }
        }
        float* to = out.at(x, y, z);
        for (int c = 0; c < 4; ++c) {
          to[c] = static_cast<float>(sum[c]);
        }
      }
    }
  }
  return true;
}

bool placeUnscaled(const TexelBuffer& from, UINT width, UINT height, UINT depth, TexelBuffer& to) {
  // Filled separately and moved at the end, so a failed allocation leaves the destination as it
  // was.
  TexelBuffer out;
  if (!out.allocate(width, height, depth)) {
    return false;
  }
  for (UINT z = 0; z < std::min(depth, from.depth()); ++z) {
    for (UINT y = 0; y < std::min(height, from.height()); ++y) {
      std::copy_n(from.at(0, y, z), 4 * std::size_t{std::min(width, from.width())},
                  out.at(0, y, z));
    }
  }
  to = std::move(out);
  return true;
}

}  // namespace

bool imageFilterFromD3DX(DWORD value, FilterKind defaultKind, ImageFilter& filter) {
  ImageFilter result;
  // Must come before the switch: D3DX_DEFAULT has all bits set, so its low byte names no kind and
  // its mirror bits would all read as on.
  if (value == D3DX_DEFAULT) {
    result.kind = defaultKind;
    filter = result;
    return true;
  }
  // The low byte holds the kind and the mirror flags lie above it; other bits are ignored.
  switch (value & 0xFF) {
    case D3DX_FILTER_NONE:
      result.kind = FilterKind::None;
      break;
    case D3DX_FILTER_POINT:
      result.kind = FilterKind::Point;
      break;
    case D3DX_FILTER_LINEAR:
      result.kind = FilterKind::Linear;
      break;
    case D3DX_FILTER_TRIANGLE:
      result.kind = FilterKind::Triangle;
      break;
    case D3DX_FILTER_BOX:
      result.kind = FilterKind::Box;
      break;
    default:
      return false;
  }
  result.mirror[0] = (value & D3DX_FILTER_MIRROR_U) != 0;
  result.mirror[1] = (value & D3DX_FILTER_MIRROR_V) != 0;
  result.mirror[2] = (value & D3DX_FILTER_MIRROR_W) != 0;
  filter = result;
  return true;
}

bool scaleTexels(const TexelBuffer& from, UINT width, UINT height, UINT depth,
                 const ImageFilter& filter, TexelBuffer& to) {
  if (filter.kind == FilterKind::None) {
    return placeUnscaled(from, width, height, depth, to);
  }
  // One axis after the other; an axis whose size stays is left alone, as
  // every filter keeps an image of the same size unchanged.
  const UINT sizes[3] = {width, height, depth};
  TexelBuffer held;
  const TexelBuffer* current = &from;
  for (int axis = 0; axis < 3; ++axis) {
    const UINT now[3] = {current->width(), current->height(), current->depth()};
    if (now[axis] == sizes[axis]) {
      continue;
    }
    // A fresh buffer is needed for each pass because current may point at held, which can only be
    // replaced once it has been read.
    TexelBuffer next;
    if (!resampleAxis(*current, axis, sizes[axis], filter, next)) {
      return false;
    }
    held = std::move(next);
    current = &held;
  }
  if (current == &from) {
    to = from;
  } else {
    to = std::move(held);
  }
  return true;
}

}  // namespace platform::d3dx9
