#include "platform/d3dx9/TextureImage.h"

#include <algorithm>
#include <cstring>

#include <platform/d3d9/formats/Image.h>

namespace platform::d3dx9 {

namespace {

bool failTextureImage(std::string* error, const char* why) {
  if (error) {
    *error = why;
  }
  return false;
}

UINT faceCount(D3DRESOURCETYPE type) {
  return type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
}

// The file's surface that face `face`, level `level` of the texture is
// made from. A volume level read into a 2D texture gives its first slice,
// copied into `slice`.
const ImageSurface& sourceSurface(const DecodedImage& file, D3DRESOURCETYPE type, UINT face,
                                  UINT level, ImageSurface& slice) {
  const ImageSurface& whole = file.surface(type == D3DRTYPE_CUBETEXTURE ? face : 0, level);
  if (whole.depth == 1 || type == D3DRTYPE_VOLUMETEXTURE) {
    return whole;
  }
  slice = whole;
  slice.depth = 1;
  slice.bytes.resize(std::min<std::size_t>(slice.slicePitch, slice.bytes.size()));
  return slice;
}

bool hasSize(const ImageSurface& s, UINT width, UINT height, UINT depth) {
  return s.width == width && s.height == height && s.depth == depth;
}

// For formats of four 8-bit channels (or three and a byte no channel
// covers), the bits of a texel that survive being read into texels and
// written again: all, or all but the unused byte, which is written as zero.
// Zero for every other format.
DWORD bitsKeptThroughTexels(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_A8B8G8R8:
      return 0xFFFFFFFFu;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_X8B8G8R8:
      return 0x00FFFFFFu;
    default:
      return 0;
  }
}

// The texels of `source` unscaled in the top-left corner of a surface of the
// given size, the rest transparent black: the bytes copied, the bits a write
// of the texels would clear cleared.
bool placeBytesUnscaled(const ImageSurface& source, D3DFORMAT format, UINT width, UINT height,
                        UINT depth, ImageSurface& out) {
  constexpr std::size_t kTexelBytes = 4;
  const DWORD kept = bitsKeptThroughTexels(format);
  const std::size_t rowBytes = kTexelBytes * std::min(width, source.width);
  const UINT rows = std::min(height, source.height);
  const UINT slices = std::min(depth, source.depth);
  if (!makeSurface(format, width, height, depth, out)) {
    return false;
  }
  if (rows == 0 || slices == 0 || rowBytes == 0) {
    return true;
  }
  const std::size_t lastByte = std::size_t{source.slicePitch} * (slices - 1) +
                               std::size_t{source.rowPitch} * (rows - 1) + rowBytes;
  if (source.rowPitch < rowBytes || source.bytes.size() < lastByte) {
    return false;
  }
  for (UINT z = 0; z < slices; ++z) {
    for (UINT y = 0; y < rows; ++y) {
      BYTE* row =
          out.bytes.data() + z * std::size_t{out.slicePitch} + y * std::size_t{out.rowPitch};
      std::memcpy(row,
                  source.bytes.data() + z * std::size_t{source.slicePitch} +
                      y * std::size_t{source.rowPitch},
                  rowBytes);
      for (std::size_t x = 0; kept != 0xFFFFFFFFu && x < rowBytes; x += kTexelBytes) {
        DWORD texel;
        std::memcpy(&texel, row + x, kTexelBytes);
        texel &= kept;
        std::memcpy(row + x, &texel, kTexelBytes);
      }
    }
  }
  return true;
}

// Makes the levels of one face from the top down. The texels of the level
// made last are kept while they are at hand in floats, so that the next
// level is made from them rather than from their rounded bytes.
class FaceBuilder {
 public:
  FaceBuilder(const DecodedImage& file, const TextureImageSpec& spec, UINT face)
      : file_(file), spec_(spec), face_(face) {}

  bool fromFile(UINT level, ImageSurface& out) {
    ImageSurface slice;
    const ImageSurface& source = sourceSurface(file_, spec_.type, face_, level, slice);
    if (hasLevelSize(source, level) && file_.info.Format == spec_.format && spec_.colorKey == 0) {
      out = source;
      haveTexels_ = false;
      return true;
    }
    if (spec_.filter.kind == FilterKind::None && file_.info.Format == spec_.format &&
        spec_.colorKey == 0 && bitsKeptThroughTexels(spec_.format) != 0) {
      haveTexels_ = false;
      return placeBytesUnscaled(source, spec_.format, d3d9::mipSize(spec_.width, level),
                                d3d9::mipSize(spec_.height, level),
                                d3d9::mipSize(spec_.depth, level), out);
    }
    TexelBuffer texels;
    if (!readTexels(file_.info.Format, source, texels)) {
      return false;
    }
    if (spec_.colorKey != 0) {
      applyColorKey(texels, spec_.colorKey);
    }
    return scaleToLevel(texels, level, spec_.filter) && writeTexels(texels_, spec_.format, out);
  }

  bool fromLevelAbove(UINT level, const ImageSurface& above, ImageSurface& out) {
    if (!haveTexels_ && !readTexels(spec_.format, above, texels_)) {
      return false;
    }
    return scaleToLevel(texels_, level, spec_.mipFilter) && writeTexels(texels_, spec_.format, out);
  }

 private:
  bool hasLevelSize(const ImageSurface& s, UINT level) const {
    return hasSize(s, d3d9::mipSize(spec_.width, level), d3d9::mipSize(spec_.height, level),
                   d3d9::mipSize(spec_.depth, level));
  }

  bool scaleToLevel(const TexelBuffer& from, UINT level, const ImageFilter& filter) {
    haveTexels_ =
        scaleTexels(from, d3d9::mipSize(spec_.width, level), d3d9::mipSize(spec_.height, level),
                    d3d9::mipSize(spec_.depth, level), filter, texels_);
    return haveTexels_;
  }

  const DecodedImage& file_;
  const TextureImageSpec& spec_;
  UINT face_;
  TexelBuffer texels_;
  bool haveTexels_ = false;
};

}  // namespace

bool buildTextureImage(const DecodedImage& file, const TextureImageSpec& spec, DecodedImage& out,
                       std::string* error) {
  if (file.surfaces.empty() || file.info.MipLevels == 0) {
    return failTextureImage(error, "the image has no texels");
  }
  if (spec.type == D3DRTYPE_CUBETEXTURE && file.info.ResourceType != D3DRTYPE_CUBETEXTURE) {
    return failTextureImage(error, "a cube texture needs a cube map");
  }
  DecodedImage result;
  result.info = {spec.width,
                 spec.height,
                 spec.depth,
                 spec.levels,
                 spec.format,
                 spec.type,
                 file.info.ImageFileFormat};
  ImageSurface slice;
  const ImageSurface& top = sourceSurface(file, spec.type, 0, 0, slice);
  // Lower levels of the file fit only a texture of the file's own size.
  const bool fileLevelsFit = hasSize(top, spec.width, spec.height, spec.depth);
  for (UINT face = 0; face < faceCount(spec.type); ++face) {
    FaceBuilder builder(file, spec, face);
    for (UINT level = 0; level < spec.levels; ++level) {
      const bool fromFile = level == 0 || (fileLevelsFit && level < file.info.MipLevels);
      ImageSurface surface;
      if (fromFile ? !builder.fromFile(level, surface)
                   : !builder.fromLevelAbove(level, result.surfaces.back(), surface)) {
        return failTextureImage(error,
                                "the image cannot be converted to the texture's format and size");
      }
      result.surfaces.push_back(std::move(surface));
    }
  }
  out = std::move(result);
  return true;
}

bool convertImage(const DecodedImage& in, D3DFORMAT format, DecodedImage& out, std::string* error) {
  DecodedImage result;
  result.info = in.info;
  result.info.Format = format;
  for (const ImageSurface& surface : in.surfaces) {
    TexelBuffer texels;
    ImageSurface converted;
    if (!readTexels(in.info.Format, surface, texels) || !writeTexels(texels, format, converted)) {
      return failTextureImage(error, "the image cannot be converted to that format");
    }
    result.surfaces.push_back(std::move(converted));
  }
  out = std::move(result);
  return true;
}

}  // namespace platform::d3dx9
