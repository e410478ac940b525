#pragma once
// Bringing texels to another size the way Direct3DX's filters do: the
// image's own kinds (none, point, linear, triangle, box) and its edge flags.

#include <cstdint>

#include <platform/d3dx9/TexelBuffer.h>

namespace platform::d3dx9 {

enum class FilterKind : std::uint8_t {
  None,      // no scaling: copied to the top-left corner, transparent black around, cut when larger
  Point,     // the texel under each new texel's centre
  Linear,    // bilinear between the two texels around each new texel's centre
  Triangle,  // a tent as wide as a new texel (at least one old texel) on each side
  Box,       // the average of the old texels a new texel covers, weighted by the area covered
};

struct ImageFilter {
  FilterKind kind = FilterKind::Box;
  // Per axis (x, y, z): beyond an edge the image is mirrored rather than
  // wrapped around.
  bool mirror[3] = {false, false, false};
};

// The filter a Direct3DX filter value names; D3DX_DEFAULT gives
// `defaultKind`. False for a value whose kind is none of 1 to 5.
bool imageFilterFromD3DX(DWORD value, FilterKind defaultKind, ImageFilter& filter);

// `from` brought to width x height x depth. False when the new size cannot
// be held.
bool scaleTexels(const TexelBuffer& from, UINT width, UINT height, UINT depth,
                 const ImageFilter& filter, TexelBuffer& to);

}  // namespace platform::d3dx9
