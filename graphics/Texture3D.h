#pragma once
// A volume texture, from a "TEXTUR3D" definition, an image file path or
// creation parameters. Size limits do not apply to volumes.

#include <string>

#include <graphics/BaseTexture.h>
#include <graphics/TextureFileInfo.h>

namespace Zelvo {

class TextureLog;
struct ImageFileBytes;

class Texture3D : public BaseTexture {
 public:
  explicit Texture3D(const TextureContext& context) : BaseTexture(context) {}
  // Shares the Direct3D texture (one more reference); not connected to the
  // device.
  Texture3D(const Texture3D& other);
  ~Texture3D() override;

  // An empty volume. With D3DUSAGE_AUTOGENMIPMAP all three sides are rounded
  // up to powers of two, and the texture counts the rounded sides.
  bool create(UINT width, UINT height, UINT depth, UINT mipLevels, DWORD usage, D3DFORMAT format,
              D3DPOOL pool);
  // An image file with the default parameters (a managed texture), named
  // after the path.
  bool createFromFileName(const std::wstring& path);
  // A "TEXTUR3D" element: "NAME", "FILE", "FILE_INFO" (with "DEpth") and the
  // filter keys.
  bool createFromNode(const XMLNode& node);

  unsigned int getWidth() const { return width_; }
  unsigned int getHeight() const { return height_; }
  unsigned int getDepth() const { return depth_; }
  const TextureFileInfo3D& getFileInfo() const { return fileInfo_; }

  Texture3D* clone(IDirect3DBaseTexture9* replacement) override;
  void onLostDevice() override;
  void onResetDevice() override;
  IDirect3DBaseTexture9* getD3DBaseTexture() override { return texture_.get(); }
  IDirect3DCubeTexture9* getD3DCubeTexture() override { return nullptr; }
  IDirect3DVolumeTexture9* getD3DVolumeTexture() override { return texture_.get(); }
  IDirect3DTexture9* getD3DTexture2D() override { return nullptr; }

 private:
  void releaseForCreation();
  bool loadImage(TextureLog& log, const ImageFileBytes& bytes, D3DFORMAT format);

  unsigned int width_ = 0;
  unsigned int height_ = 0;
  unsigned int depth_ = 0;
  Retained<IDirect3DVolumeTexture9> texture_;
  TextureFileInfo3D fileInfo_;
};

}  // namespace Zelvo
