#pragma once
// A plain 2D texture: an image from a file or a texture definition, a part
// cut out of another texture, or an empty texture to draw or write into.
// Besides drawing, the program reads and writes it texel by texel.
//
//   Texture2D* texture = new Texture2D(d3d.getTextureContext());
//   TextureSizeLimits limits(0, 0xFFFFFFFF, true, true);
//   if (texture->createFromNode(*definition, limits)) {   // a "TEXTUR2D" element
//     D3DXCOLOR colour;
//     texture->readPixel(colour, x, y);                    // one texel, locks by itself
//     D3DLOCKED_RECT locked;
//     RECT area = texture->getRect();
//     if (texture->lockRect(0, locked, area, D3DLOCK_READONLY)) {   // many texels
//       texture->sample(colour, u, v, 1);                  // bilinear
//       texture->unlockRect(0);
//     }
//   }
//   texture->release();
//
// Sizes: getWidth and getHeight are the image's size (times the scale of a
// size-limited load), which may be smaller than the Direct3D texture, whose
// sides a loader may round up to powers of two. A part that is not cut out
// shares its source's Direct3D texture; its getRect is its rectangle there.
//
// Texel access works on the formats of TexelFormats.h and refuses the rest.
// On an open lock, getPixel, setPixel and sample address texels relative to
// the locked rectangle; readPixel, readPixelUV and writePixel lock one texel
// of level 0 themselves and refuse to run while a lock is open.
//
// A texture made by createFromNodeOnFirstUse knows its size at once but
// decodes its image only when the Direct3D texture is first needed: a getter
// of it, a lock or texel access, a part cut from it, a clone. Its failure
// then is one log line; the texture is no longer created and draws as
// nothing.

#include <cstdint>
#include <string>

#include <graphics/BaseTexture.h>
#include <graphics/TextureFileInfo.h>
#include <graphics/TextureSizeLimits.h>
#include <platform/d3dx9/D3DXColor.h>

namespace Zelvo {

class TextureLog;
struct ImageFileBytes;

class Texture2D : public BaseTexture {
 public:
  explicit Texture2D(const TextureContext& context) : BaseTexture(context) {}
  // The origin, sizes, parameters and scale; the Direct3D texture and the
  // source of a part are shared (one more reference each). The copy is not
  // locked and not connected to the device.
  Texture2D(const Texture2D& other);
  ~Texture2D() override;

  // An empty texture. With D3DUSAGE_AUTOGENMIPMAP the Direct3D texture's
  // sides are rounded up to powers of two; the texture's size stays as asked.
  bool create(UINT width, UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  // An image file found through the default search order, loaded with
  // `info` (plus automatic mip levels) in the file's own format. The texture
  // is named after the path.
  bool createFromFileName(const std::wstring& path, const TextureSizeLimits& limits,
                          const TextureFileInfo& info);
  // A "TEXTUR2D" element: "NAME", "FILE", "FILE_INFO", "QUALTIY" and the
  // filter keys. Its "TEX_PART" children are the texture manager's business.
  bool createFromNode(const XMLNode& node, const TextureSizeLimits& limits);
  // As createFromNode, reading only the image's header: the texture has its
  // size, scale and file information, and decodes the image on first use. A
  // file that is missing or whose header cannot be read fails here. Until
  // the first use a device loss and reset pass the texture by; decoded, it
  // is made again after a reset like a texture from createFromNode.
  bool createFromNodeOnFirstUse(const XMLNode& node, const TextureSizeLimits& limits);
  // A "TEX_PART" element: a rectangle of `source`, shared or ("CUT") copied
  // into a texture of its own, by default with power-of-two sides ("POW2").
  bool createPartFromTexture(const XMLNode& node, Texture2D& source);
  // Releases the Direct3D texture: not created, filter names cleared, scale
  // 1, no file name. With `disconnect` the texture also stops listening to
  // the device.
  void releaseTexture(const bool& disconnect);

  // Locks `area` of a mip level. False when the texture is not created, has
  // no Direct3D texture (while the device is lost) or is locked already.
  bool lockRect(UINT level, D3DLOCKED_RECT& out, const RECT& area, DWORD flags);
  // False when not created or when the level will not unlock (the lock stays).
  bool unlockRect(UINT level);

  // Texel (x, y) of the open lock. False when no lock is open, (x, y) lies
  // outside it, or the format is not supported; `out` is then untouched.
  bool getPixel(D3DXCOLOR& out, const unsigned int& x, const unsigned int& y);
  bool setPixel(const D3DXCOLOR& colour, const unsigned int& x, const unsigned int& y);
  // The open lock at u, v (0 to 1 across it): filter 0 nearest, 1 bilinear,
  // any other value bicubic. Coordinates beyond the lock keep to its edge
  // texels. False when no lock is open or a texel cannot be read.
  bool sample(D3DXCOLOR& out, const float& u, const float& v, const int& filter);
  // One texel of level 0 at (x, y) of the Direct3D texture.
  bool readPixel(D3DXCOLOR& out, const unsigned int& x, const unsigned int& y);
  // One texel of level 0 at (width × u, height × v); u and v in [0, 1).
  bool readPixelUV(D3DXCOLOR& out, const float& u, const float& v);
  // One texel of level 0 at (x, y) below the texture's width and height.
  bool writePixel(const D3DXCOLOR& colour, const unsigned int& x, const unsigned int& y);

  RECT getRect() const { return rect_; }
  unsigned int getWidth() const { return width_; }
  unsigned int getHeight() const { return height_; }
  // The member itself, for the calls that hand the texture to Direct3D.
  IDirect3DTexture9* getD3DTexture() {
    decodeIfPending();
    return texture_.get();
  }
  const TextureFileInfo& getFileInfo() const { return fileInfo_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  bool isLocked() const { return locked_; }
  // True while the image waits for its first use.
  bool isDecodePending() const { return decodePending_; }
  // Decodes a waiting image now, ahead of its first use.
  void decodeNow() { decodeIfPending(); }

  Texture2D* clone(IDirect3DBaseTexture9* replacement) override;
  void onLostDevice() override;
  void onResetDevice() override;
  IDirect3DBaseTexture9* getD3DBaseTexture() override { return getD3DTexture(); }
  IDirect3DCubeTexture9* getD3DCubeTexture() override { return nullptr; }
  IDirect3DVolumeTexture9* getD3DVolumeTexture() override { return nullptr; }
  IDirect3DTexture9* getD3DTexture2D() override { return getD3DTexture(); }

 private:
  bool readNodeImage(TextureLog& log, const XMLNode& node, const TextureSizeLimits& limits,
                     ImageFileBytes& bytes);
  void limitSize(const std::uint8_t* bytes, int size, const TextureSizeLimits& limits);
  bool loadImage(TextureLog& log, const ImageFileBytes& bytes, D3DFORMAT format);
  void takeImageSize();
  void decodeIfPending() {
    if (decodePending_) {
      decodeOnFirstUse();
    }
  }
  void decodeOnFirstUse();
  bool readPartRect(TextureLog& log, const XMLNode& node, const Texture2D& source);
  bool cutPart(TextureLog& log, bool pow2, Texture2D& source);
  bool copyTexels(TextureLog& log, Texture2D& source);
  std::uint8_t* texelAddress(const unsigned int& x, const unsigned int& y) const;
  bool lockOneTexel(const unsigned int& x, const unsigned int& y, DWORD flags);
  bool readOneTexel(D3DXCOLOR& out, const unsigned int& x, const unsigned int& y);
  void dropTexture();

  RECT rect_{0, 0, 0, 0};
  unsigned int width_ = 0;
  unsigned int height_ = 0;
  bool locked_ = false;
  D3DLOCKED_RECT lockedRect_{};
  unsigned int lockedWidth_ = 0;
  unsigned int lockedHeight_ = 0;
  // Bytes per texel of the locked level as stored; texel access refuses a
  // recorded format whose texels would be wider, so that it cannot leave the
  // locked rows. 0 for block-compressed storage.
  unsigned int lockedTexelBytes_ = 0;
  Retained<IDirect3DTexture9> texture_;
  TextureFileInfo fileInfo_;
  Retained<Texture2D> sourceTexture_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  // While the image waits for its first use: the parameters its load is to
  // be handed, as createFromNode would have handed them.
  bool decodePending_ = false;
  TextureFileInfo pendingRequest_;
};

}  // namespace Zelvo
