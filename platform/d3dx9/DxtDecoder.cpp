/*
 * Unpacks each surface block by block through the device's decoder into a fresh A8R8G8B8 surface,
 * and does a whole image by running that over its surfaces in order. Results are built in locals
 * and moved out at the end, so a failure leaves the caller's output unchanged. Input and output
 * may therefore be the same object.
 */
#include "platform/d3dx9/DxtDecoder.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include <platform/d3d9/formats/DxtDecoder.h>
#include <platform/d3d9/formats/FormatInfo.h>

namespace platform::d3dx9 {
namespace {

// Writes the low byte first, so 0xAARRGGBB lands as B, G, R, A whatever the host's byte order.
void writeDxtTexel(BYTE* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<BYTE>(value >> (8 * i));
  }
}

}  // namespace

bool decodeDxtSurface(D3DFORMAT format, const ImageSurface& blocks, ImageSurface& argb) {
  if (!isDxtFormat(format)) {
    return false;
  }
  const std::size_t blockBytes = d3d9::formatInfo(format)->bytes;
  // Pitches come from the size, not from the surface's own pitch fields, so the blocks must be
  // tightly packed. A 6 x 6 DXT5 surface needs 2 x 2 blocks of 16 bytes, 64 in all.
  const std::size_t rowPitch = (std::size_t{blocks.width} + 3) / 4 * blockBytes;
  const std::size_t slicePitch = rowPitch * ((std::size_t{blocks.height} + 3) / 4);
  ImageSurface out;
  if (!makeSurface(D3DFMT_A8R8G8B8, blocks.width, blocks.height, blocks.depth, out) ||
      blocks.bytes.size() < slicePitch * blocks.depth) {
    return false;
  }
  // The device's decoder, so that an image read here holds the texels the
  // device samples from the same blocks.
  std::uint32_t texels[16];
  for (UINT z = 0; z < blocks.depth; ++z) {
    for (UINT by = 0; by * 4 < blocks.height; ++by) {
      for (UINT bx = 0; bx * 4 < blocks.width; ++bx) {
        d3d9::decodeDxtBlock(
            format, blocks.bytes.data() + z * slicePitch + by * rowPitch + bx * blockBytes, texels);
        // Blocks stick out of sizes that are not multiples of 4; the
        // texels outside the surface are dropped.
        for (UINT ty = 0; ty < 4 && by * 4 + ty < blocks.height; ++ty) {
          for (UINT tx = 0; tx < 4 && bx * 4 + tx < blocks.width; ++tx) {
            const std::size_t at = std::size_t{z} * out.slicePitch +
                                   std::size_t{by * 4 + ty} * out.rowPitch +
                                   std::size_t{bx * 4 + tx} * 4;
            writeDxtTexel(out.bytes.data() + at, texels[ty * 4 + tx]);
          }
        }
      }
    }
  }
  argb = std::move(out);
  return true;
}

bool decompressDxtImage(const DecodedImage& in, DecodedImage& out, std::string* error) {
  DecodedImage result;
  result.info = in.info;
  result.info.Format = D3DFMT_A8R8G8B8;
  result.surfaces.resize(in.surfaces.size());
  for (std::size_t i = 0; i < in.surfaces.size(); ++i) {
    // One bad surface refuses the whole image, and the surfaces decoded so far are dropped with
    // the local result.
    if (!decodeDxtSurface(in.info.Format, in.surfaces[i], result.surfaces[i])) {
      if (error) {
        *error = "not a complete DXT image";
      }
      return false;
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace platform::d3dx9
