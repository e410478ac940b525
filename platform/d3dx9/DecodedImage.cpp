/*
 * Works out the bytes of a level from the device's format table and allocates surfaces to match,
 * with one shared pitch calculation so that the size query and the allocation round and refuse
 * formats alike.
 */
#include "platform/d3dx9/DecodedImage.h"

#include <cstdint>

#include <platform/d3d9/formats/FormatInfo.h>

namespace platform::d3dx9 {

namespace {

// No single surface we make may exceed this: a corrupt size must not turn
// into a huge allocation.
constexpr std::uint64_t kMaxSurfaceBytes = std::uint64_t{1} << 30;

struct Pitches {
  std::uint64_t row = 0;
  std::uint64_t slice = 0;
};

// False for formats an image cannot hold.
bool pitchesOf(D3DFORMAT format, UINT width, UINT height, Pitches& pitches) {
  const d3d9::FormatInfo* info = d3d9::formatInfo(format);
  if (!info || info->kind == d3d9::FormatKind::Depth) {
    return false;
  }
  const unsigned side = info->blockSize();
  // Sizes round up to whole blocks: a 5 x 5 DXT1 level, at 8 bytes a block, has (5 + 3) / 4 = 2
  // blocks each way, so the row pitch is 16 and the slice pitch 32.
  pitches.row = (std::uint64_t{width} + side - 1) / side * info->bytes;
  pitches.slice = pitches.row * ((std::uint64_t{height} + side - 1) / side);
  return true;
}

}  // namespace

std::uint64_t surfaceByteSize(D3DFORMAT format, UINT width, UINT height, UINT depth) {
  Pitches pitches;
  return pitchesOf(format, width, height, pitches) ? pitches.slice * depth : 0;
}

bool isDxtFormat(D3DFORMAT format) {
  const d3d9::FormatInfo* info = d3d9::formatInfo(format);
  return info && info->isBlock();
}

bool makeSurface(D3DFORMAT format, UINT width, UINT height, UINT depth, ImageSurface& surface) {
  Pitches pitches;
  // All checks come before the first write, so a refused request leaves the caller's surface as it
  // was.
  if (width == 0 || height == 0 || depth == 0 || !pitchesOf(format, width, height, pitches) ||
      pitches.slice * depth > kMaxSurfaceBytes) {
    return false;
  }
  surface.width = width;
  surface.height = height;
  surface.depth = depth;
  surface.rowPitch = static_cast<UINT>(pitches.row);
  surface.slicePitch = static_cast<UINT>(pitches.slice);
  surface.bytes.assign(static_cast<std::size_t>(pitches.slice * depth), 0);
  return true;
}

}  // namespace platform::d3dx9
