#pragma once
// A cube texture, from a "TEXTURCUBE" definition (a cube map file) or from
// creation parameters. Size limits do not apply to cube maps.

#include <graphics/BaseTexture.h>
#include <graphics/TextureFileInfo.h>

namespace Zelvo {

class TextureCube : public BaseTexture {
 public:
  explicit TextureCube(const TextureContext& context) : BaseTexture(context) {}
  // Shares the Direct3D texture (one more reference); not connected to the
  // device.
  TextureCube(const TextureCube& other);
  ~TextureCube() override;

  // An empty cube. With D3DUSAGE_AUTOGENMIPMAP the edge is rounded up to a
  // power of two; getSize answers the edge made.
  bool create(UINT size, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  // A "TEXTURCUBE" element: "NAME", "FILE", "FILE_INFO" (with "Size") and the
  // filter keys.
  bool createFromNode(const XMLNode& node);

  // Edge length and format as the loader reported them.
  UINT getSize() const { return fileInfo_.imageInfo.Width; }
  D3DFORMAT getFormat() const { return fileInfo_.imageInfo.Format; }
  const TextureFileInfoCube& getFileInfo() const { return fileInfo_; }

  TextureCube* clone(IDirect3DBaseTexture9* replacement) override;
  void onLostDevice() override;
  void onResetDevice() override;
  IDirect3DBaseTexture9* getD3DBaseTexture() override { return texture_.get(); }
  IDirect3DCubeTexture9* getD3DCubeTexture() override { return texture_.get(); }
  IDirect3DVolumeTexture9* getD3DVolumeTexture() override { return nullptr; }
  IDirect3DTexture9* getD3DTexture2D() override { return nullptr; }

 private:
  void releaseForCreation();

  Retained<IDirect3DCubeTexture9> texture_;
  TextureFileInfoCube fileInfo_;
};

}  // namespace Zelvo
