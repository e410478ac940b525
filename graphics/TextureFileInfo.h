#pragma once
// The load and creation parameters of a texture, as a "FILE_INFO" element
// of a texture definition writes them, handed to the Direct3DX loaders
// unchanged. After a successful creation the record also holds what the
// loader reported about the image.
//
//   <FILE_INFO MipLevels="1" Pool="DEFAULT" Filter="LINEAR" ColorKey="FF00FF00"
//              Format="A8R8G8B8" Width="256" Height="128"> <Usage> "|DYNAMIC|" </Usage>
//
// Reading a "FILE_INFO" element starts from the defaults: a key that is
// missing has its default, not an earlier value. Unknown words for usage,
// pool and filters are ignored; an unknown format reads as D3DFMT_UNKNOWN,
// which lets the loader keep the image's own format.

#include <platform/d3d9/D3D9Types.h>
#include <platform/d3dx9/D3DXImageInfo.h>
#include <platform/d3dx9/D3DXTexture.h>

namespace Zelvo {

class XMLNode;

// What every form of the record shares.
struct TextureFileInfoBase {
  unsigned int mipLevels = 1;  // 0: a full chain
  DWORD usage = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DPOOL pool = D3DPOOL_MANAGED;
  DWORD filter = D3DX_FILTER_NONE;
  DWORD mipFilter = D3DX_FILTER_NONE;
  D3DCOLOR colorKey = 0;  // 0: no colour is transparent
  PALETTEENTRY* palette = nullptr;
  D3DXIMAGE_INFO imageInfo{};

 protected:
  TextureFileInfoBase() = default;
  void readCommon(const XMLNode& node);
};

// Plain textures. A side of 0xFFFFFFFF lets the loader take the image's side
// rounded up to a power of two.
struct TextureFileInfo : TextureFileInfoBase {
  TextureFileInfo() = default;
  explicit TextureFileInfo(const XMLNode& node);

  unsigned int width = D3DX_DEFAULT;
  unsigned int height = D3DX_DEFAULT;
};

// Volume textures: also "DEpth", spelled so in the files.
struct TextureFileInfo3D : TextureFileInfo {
  TextureFileInfo3D() = default;
  explicit TextureFileInfo3D(const XMLNode& node);

  unsigned int depth = D3DX_DEFAULT;
};

// Cube textures: one edge length, "Size".
struct TextureFileInfoCube : TextureFileInfoBase {
  TextureFileInfoCube() = default;
  explicit TextureFileInfoCube(const XMLNode& node);

  unsigned int size = D3DX_DEFAULT;
};

}  // namespace Zelvo
