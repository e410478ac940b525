/*
 * Keeps a texture as one array of images and serves locks, descriptions, surfaces and volumes from
 * it. The 2D, cube and volume classes forward here with face 0 or a cube face, and calls that name
 * a level check it before an image is touched. Level objects are made on first request, count
 * their references on the texture and are destroyed with it.
 */
#include "platform/d3d9/state/Texture.h"

#include <typeinfo>

namespace platform::d3d9 {

// surfaces_ takes its size from images_, which must therefore stay declared before it. images_
// must not be resized later, since level objects point into it. A cube texture with 4 levels has
// 24 images.
TextureCore::TextureCore(ParentDevice& device, D3DRESOURCETYPE type, D3DPOOL pool, DWORD usage,
                         UINT levels, UINT faces)
    : ResourceCore(device, Holder::Program, type, pool, usage),
      levels_(levels),
      faces_(faces),
      images_(static_cast<std::size_t>(levels) * faces),
      surfaces_(images_.size()),
      volumes_(levels) {}

TextureCore::~TextureCore() {
  // Done here because the images still exist in the destructor's body; once they are gone, a later
  // texture could get the same addresses.
  device().forgetTexture(images_.data(), images_.size());
}

bool TextureCore::allocate(const FormatInfo& info, UINT width, UINT height, UINT depth) {
  for (UINT face = 0; face < faces_; ++face) {
    for (UINT level = 0; level < levels_; ++level) {
      if (!image(face, level)
               .allocate(info, mipSize(width, level), mipSize(height, level),
                         mipSize(depth, level))) {
        // Images allocated before the failure stay with the texture until it is destroyed.
        return false;
      }
    }
  }
  return true;
}

std::uint64_t TextureCore::memoryBytes() const {
  std::uint64_t bytes = 0;
  for (const Image& image : images_) {
    bytes += image.byteSize();
  }
  return bytes;
}

TextureCore* TextureCore::from(IDirect3DBaseTexture9* texture) {
  if (!texture) {
    return nullptr;
  }
  // Our own classes by their exact type first: the general cast across the
  // hierarchy costs more than the rest of a SetTexture, which sprites call
  // for nearly every draw.
  const std::type_info& type = typeid(*texture);
  // The three classes are final, so an exact match misses no subclass of theirs. The cast also
  // moves the pointer from the interface to the TextureCore base.
  if (type == typeid(Texture)) {
    return static_cast<Texture*>(texture);
  }
  if (type == typeid(CubeTexture)) {
    return static_cast<CubeTexture*>(texture);
  }
  if (type == typeid(VolumeTexture)) {
    return static_cast<VolumeTexture*>(texture);
  }
  return dynamic_cast<TextureCore*>(texture);
}

HRESULT TextureCore::lockRect(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect) {
  if (!hasImage(face, level)) {
    return D3DERR_INVALIDCALL;
  }
  // Follows the level check, so a refused call does not force the held draws out.
  device().finishDraws();
  return image(face, level).lockRect(locked, rect);
}

HRESULT TextureCore::unlock(UINT face, UINT level) {
  if (!hasImage(face, level)) {
    return D3DERR_INVALIDCALL;
  }
  return image(face, level).unlock();
}

HRESULT TextureCore::surfaceDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || !hasImage(0, level)) {
    return D3DERR_INVALIDCALL;
  }
  const Image& img = image(0, level);
  *desc = {img.format(), D3DRTYPE_SURFACE, usage(), pool(), D3DMULTISAMPLE_NONE, 0,
           img.width(),  img.height()};
  return D3D_OK;
}

HRESULT TextureCore::surface(UINT face, UINT level, IDirect3DSurface9** surface) {
  if (!surface || type() == D3DRTYPE_VOLUMETEXTURE || !hasImage(face, level)) {
    return D3DERR_INVALIDCALL;
  }
  // The same surface object every time, as long as the texture lives.
  auto& slot = surfaces_[face * levels_ + level];
  // Slots follow the order of the images: with 4 levels, face 2 level 1 is slot 9.
  if (!slot) {
    slot = std::make_unique<LevelSurface>(*this, image(face, level));
  }
  slot->AddRef();
  *surface = slot.get();
  return D3D_OK;
}

HRESULT TextureCore::volume(UINT level, IDirect3DVolume9** volume) {
  if (!volume || type() != D3DRTYPE_VOLUMETEXTURE || !hasImage(0, level)) {
    return D3DERR_INVALIDCALL;
  }
  auto& slot = volumes_[level];
  if (!slot) {
    slot = std::make_unique<LevelVolume>(*this, image(0, level));
  }
  slot->AddRef();
  *volume = slot.get();
  return D3D_OK;
}

DWORD TextureCore::setLod(DWORD lod) {
  const DWORD old = lod_;
  if (pool() == D3DPOOL_MANAGED) {
    // Clamped to the last level: with 4 levels, 10 becomes 3.
    lod_ = lod < levels_ ? lod : levels_ - 1;
  }
  return old;
}

HRESULT TextureCore::setAutoGenFilter(D3DTEXTUREFILTERTYPE filter) {
  // A refused call leaves the earlier filter in place.
  if ((usage() & D3DUSAGE_AUTOGENMIPMAP) == 0 ||
      (filter != D3DTEXF_POINT && filter != D3DTEXF_LINEAR)) {
    return D3DERR_INVALIDCALL;
  }
  autoGenFilter_ = filter;
  return D3D_OK;
}

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
  if (!desc || !hasImage(0, level)) {
    return D3DERR_INVALIDCALL;
  }
  const Image& img = image(0, level);
  *desc = {img.format(), D3DRTYPE_VOLUME, usage(), pool(), img.width(), img.height(), img.depth()};
  return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD) {
  if (!hasImage(0, level)) {
    return D3DERR_INVALIDCALL;
  }
  // Held draws may still use this image, so they are drawn before its memory is handed out.
  device().finishDraws();
  return image(0, level).lockBox(locked, box);
}

}  // namespace platform::d3d9
