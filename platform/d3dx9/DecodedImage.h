#pragma once
// A decoded image file, independent of where it came from: the image info
// and the texel bytes of every face and mip level, in the layout Direct3D
// gives a locked level of the reported format (A8R8G8B8 is the
// little-endian value 0xAARRGGBB, that is bytes B, G, R, A; block formats
// hold rows of 4 x 4 blocks). Texel sizes come from the device's format
// table, so an image only ever holds a format a texture can store.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/d3dx9/D3DXImageInfo.h>

namespace platform::d3dx9 {

// One mip level of one face. A volume level holds its slices one after the
// other; rows and slices are tightly packed.
struct ImageSurface {
  UINT width = 0;
  UINT height = 0;
  UINT depth = 1;
  UINT rowPitch = 0;    // bytes from one row (of texels or blocks) to the next
  UINT slicePitch = 0;  // bytes from one slice to the next
  std::vector<BYTE> bytes;
};

struct DecodedImage {
  // Width, Height and Depth are those of the top level; Depth is 1 unless
  // the image is a volume.
  D3DXIMAGE_INFO info;
  // Face by face (6 for a cube, in the order +X, -X, +Y, -Y, +Z, -Z, else 1),
  // each face from the top mip level down.
  std::vector<ImageSurface> surfaces;

  UINT faceCount() const { return info.ResourceType == D3DRTYPE_CUBETEXTURE ? 6 : 1; }
  const ImageSurface& surface(UINT face, UINT level) const {
    return surfaces[std::size_t{face} * info.MipLevels + level];
  }
  ImageSurface& surface(UINT face, UINT level) {
    return surfaces[std::size_t{face} * info.MipLevels + level];
  }
};

// Rows of four-byte texels that a decoder writes an image into, from the
// top-left corner: what lies beyond `width` or `height` is left out, and
// texels beyond the image are left as they are.
struct TexelRows {
  BYTE* bits = nullptr;
  std::size_t pitch = 0;  // bytes from one row to the next
  UINT width = 0;
  UINT height = 0;
};

bool isDxtFormat(D3DFORMAT format);

// Bytes of a tightly packed level of the given size; 0 for a format that is
// not a colour or block format of the device.
std::uint64_t surfaceByteSize(D3DFORMAT format, UINT width, UINT height, UINT depth);

// A surface of the given size with its pitches set and its bytes zeroed.
// False for a format that is not a colour or block format of the device,
// an empty size, or more than 1 GiB.
bool makeSurface(D3DFORMAT format, UINT width, UINT height, UINT depth, ImageSurface& surface);

}  // namespace platform::d3dx9
