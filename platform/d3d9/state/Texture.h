#pragma once
// Textures: 2D, cube and volume, each a set of images (faces x levels) in
// exactly the format it was created with.

#include <memory>
#include <vector>

#include <platform/d3d9/formats/Image.h>
#include <platform/d3d9/state/Resource.h>
#include <platform/d3d9/state/Surface.h>

namespace platform::d3d9 {

class TextureCore : public ResourceCore {
 public:
  // A texture with automatic mip levels shows the program its top level
  // only; the levels below are the sampler's business.
  TextureCore(ParentDevice& device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage, UINT levels,
              UINT faces);
  ~TextureCore() override;

  // Memory for every face and level; false when it cannot be had.
  bool allocate(const FormatInfo& info, UINT width, UINT height, UINT depth);

  // The program's pointer as one of ours; null for anything else.
  static TextureCore* from(IDirect3DBaseTexture9* texture);

  std::uint64_t memoryBytes() const override;

  UINT levelCount() const { return levels_; }
  UINT faceCount() const { return faces_; }
  D3DFORMAT format() const { return images_.front().format(); }
  bool hasImage(UINT face, UINT level) const { return face < faces_ && level < levels_; }
  Image& image(UINT face, UINT level) { return images_[face * levels_ + level]; }

  HRESULT lockRect(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect);
  HRESULT unlock(UINT face, UINT level);
  HRESULT surfaceDesc(UINT level, D3DSURFACE_DESC* desc);
  // The level or face as a surface, one reference added.
  HRESULT surface(UINT face, UINT level, IDirect3DSurface9** surface);
  HRESULT volume(UINT level, IDirect3DVolume9** volume);

  DWORD setLod(DWORD lod);
  DWORD lod() const { return lod_; }
  D3DTEXTUREFILTERTYPE autoGenFilter() const { return autoGenFilter_; }
  HRESULT setAutoGenFilter(D3DTEXTUREFILTERTYPE filter);

 private:
  UINT levels_;
  UINT faces_;
  std::vector<Image> images_;  // face-major
  std::vector<std::unique_ptr<LevelSurface>> surfaces_;
  std::vector<std::unique_ptr<LevelVolume>> volumes_;
  DWORD lod_ = 0;
  D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
};

// The base-texture methods of interface I.
template <class I>
class TextureObject : public ResourceObject<I, TextureCore> {
 public:
  using ResourceObject<I, TextureCore>::ResourceObject;

  HRESULT QueryInterface(REFIID riid, void** out) override {
    return answerQuery<I, IDirect3DBaseTexture9, IDirect3DResource9>(this, riid, out);
  }
  DWORD SetLOD(DWORD lod) override { return this->setLod(lod); }
  DWORD GetLOD() override { return this->lod(); }
  DWORD GetLevelCount() override { return this->levelCount(); }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override {
    return this->setAutoGenFilter(filter);
  }
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return this->autoGenFilter(); }
  // The sampler builds the lower levels of an automatic chain when it
  // needs them; nothing to do ahead of time.
  void GenerateMipSubLevels() override {}
};

class Texture final : public TextureObject<IDirect3DTexture9> {
 public:
  Texture(ParentDevice& device, D3DPOOL pool, DWORD usage, UINT levels)
      : TextureObject(device, D3DRTYPE_TEXTURE, pool, usage, levels, 1) {}

  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
    return surfaceDesc(level, desc);
  }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override {
    return this->surface(0, level, surface);
  }
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override {
    return lockRect(0, level, locked, rect);
  }
  HRESULT UnlockRect(UINT level) override { return unlock(0, level); }
};

class CubeTexture final : public TextureObject<IDirect3DCubeTexture9> {
 public:
  CubeTexture(ParentDevice& device, D3DPOOL pool, DWORD usage, UINT levels)
      : TextureObject(device, D3DRTYPE_CUBETEXTURE, pool, usage, levels, 6) {}

  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override {
    return surfaceDesc(level, desc);
  }
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level,
                            IDirect3DSurface9** surface) override {
    return this->surface(face, level, surface);
  }
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD) override {
    return lockRect(face, level, locked, rect);
  }
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override { return unlock(face, level); }
};

class VolumeTexture final : public TextureObject<IDirect3DVolumeTexture9> {
 public:
  VolumeTexture(ParentDevice& device, D3DPOOL pool, DWORD usage, UINT levels)
      : TextureObject(device, D3DRTYPE_VOLUMETEXTURE, pool, usage, levels, 1) {}

  HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
  HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override {
    return this->volume(level, volume);
  }
  HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD) override;
  HRESULT UnlockBox(UINT level) override { return unlock(0, level); }
};

}  // namespace platform::d3d9
