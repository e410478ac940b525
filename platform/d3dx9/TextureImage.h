#pragma once
// The texels of every face and level of a texture, made from a decoded
// image file the way Direct3DX loads one: converted to the texture's
// format, the colour key applied, scaled to the texture's size with the
// filter, and the lower mip levels taken from the file or made with the mip
// filter.

#include <string>

#include <platform/d3dx9/DecodedImage.h>
#include <platform/d3dx9/ImageScale.h>

namespace platform::d3dx9 {

struct TextureImageSpec {
  D3DRESOURCETYPE type = D3DRTYPE_TEXTURE;
  UINT width = 1;
  UINT height = 1;
  UINT depth = 1;
  UINT levels = 1;
  D3DFORMAT format = D3DFMT_A8R8G8B8;
  ImageFilter filter;
  ImageFilter mipFilter;
  D3DCOLOR colorKey = 0;  // 0: none
};

// Level by level from the top:
// - the top level comes from the file's top level; so do lower levels while
//   the file has them and the texture is as large as the file;
// - a level from the file keeps its bytes when it has the texture's size and
//   format and no colour key is given; otherwise its texels are read, keyed,
//   scaled with `filter` and written in the texture's format;
// - every other level is the level above brought to its size with
//   `mipFilter`.
// A 2D texture takes the first face of a cube file or the first slice of a
// volume file; a volume texture takes a 2D file as one slice. The caller
// makes sure a cube texture is made from a cube file.
bool buildTextureImage(const DecodedImage& file, const TextureImageSpec& spec, DecodedImage& out,
                       std::string* error = nullptr);

// Every surface of the image in another format.
bool convertImage(const DecodedImage& in, D3DFORMAT format, DecodedImage& out,
                  std::string* error = nullptr);

}  // namespace platform::d3dx9
