/*
 * Moves texels between a device texture and a DecodedImage. LevelAccess hides whether the texture
 * is 2D, cube or volume; withLockedLevel brackets the copying of one level with lock and unlock,
 * and forEachRow walks its rows, translating between the pitches of the lock and those of the
 * image. Both directions go face by face and, within a face, from the top level down, which is
 * also the order of the image's surfaces.
 */
#include "platform/d3dx9/TextureTransfer.h"

#include <cstring>

#include <platform/d3d9/formats/FormatInfo.h>

namespace platform::d3dx9 {

namespace {

struct LevelDesc {
  D3DFORMAT format = D3DFMT_UNKNOWN;
  UINT width = 0;
  UINT height = 0;
  UINT depth = 1;
};

// A 2D, cube or volume texture seen through one set of calls: every level
// of every face described and locked as a box.
class LevelAccess {
 public:
  // At most one of the three pointers gets set, the one matching the type. When the type is
  // another or the query fails, all stay null, valid() is false and the level count is 0.
  explicit LevelAccess(IDirect3DBaseTexture9* texture) : type_(texture->GetType()) {
    switch (type_) {
      case D3DRTYPE_TEXTURE:
        query(texture, IID_IDirect3DTexture9, plain_);
        break;
      case D3DRTYPE_CUBETEXTURE:
        query(texture, IID_IDirect3DCubeTexture9, cube_);
        break;
      case D3DRTYPE_VOLUMETEXTURE:
        query(texture, IID_IDirect3DVolumeTexture9, volume_);
        break;
      default:
        break;
    }
    levels_ = valid() ? texture->GetLevelCount() : 0;
  }
  ~LevelAccess() {
    // QueryInterface added a reference to the pointer held, and it is released here. Copying is
    // deleted because a copy would release the same reference again.
    for (IUnknown* held : {static_cast<IUnknown*>(plain_), static_cast<IUnknown*>(cube_),
                           static_cast<IUnknown*>(volume_)}) {
      if (held) {
        held->Release();
      }
    }
  }
  LevelAccess(const LevelAccess&) = delete;
  LevelAccess& operator=(const LevelAccess&) = delete;

  bool valid() const { return plain_ || cube_ || volume_; }
  D3DRESOURCETYPE type() const { return type_; }
  UINT faces() const { return cube_ ? 6 : 1; }
  UINT levels() const { return levels_; }

  // Needs valid(): when neither volume_ nor plain_ is set, cube_ is used without a test. The same
  // holds for lock and unlock. No face is asked for, as all faces of a cube share their level
  // sizes.
  HRESULT describe(UINT level, LevelDesc& desc) const {
    if (volume_) {
      D3DVOLUME_DESC v{};
      const HRESULT hr = volume_->GetLevelDesc(level, &v);
      desc = {v.Format, v.Width, v.Height, v.Depth};
      return hr;
    }
    D3DSURFACE_DESC s{};
    const HRESULT hr = plain_ ? plain_->GetLevelDesc(level, &s) : cube_->GetLevelDesc(level, &s);
    desc = {s.Format, s.Width, s.Height, 1};
    return hr;
  }

  HRESULT lock(UINT face, UINT level, DWORD flags, D3DLOCKED_BOX& box) const {
    if (volume_) {
      return volume_->LockBox(level, &box, nullptr, flags);
    }
    D3DLOCKED_RECT rect{};
    const HRESULT hr =
        plain_ ? plain_->LockRect(level, &rect, nullptr, flags)
               : cube_->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &rect, nullptr, flags);
    // A 2D or cube lock has no slice pitch; the 0 tells forEachRow to work one out.
    box = {rect.Pitch, 0, rect.pBits};
    return hr;
  }

  HRESULT unlock(UINT face, UINT level) const {
    if (volume_) {
      return volume_->UnlockBox(level);
    }
    return plain_ ? plain_->UnlockRect(level)
                  : cube_->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
  }

 private:
  template <class I>
  static void query(IDirect3DBaseTexture9* texture, REFIID iid, I*& out) {
    void* found = nullptr;
    if (SUCCEEDED(texture->QueryInterface(iid, &found))) {
      out = static_cast<I*>(found);
    }
  }

  D3DRESOURCETYPE type_;
  IDirect3DTexture9* plain_ = nullptr;
  IDirect3DCubeTexture9* cube_ = nullptr;
  IDirect3DVolumeTexture9* volume_ = nullptr;
  UINT levels_ = 0;
};

// Rows of texels (or of 4 x 4 blocks) in one slice of a level.
UINT rowCount(D3DFORMAT format, UINT height) {
  const d3d9::FormatInfo* info = d3d9::formatInfo(format);
  const UINT side = info ? info->blockSize() : 1;
  // Rounds up, so a partly filled block still counts as a row: with blocks of 4, a height of 10
  // gives 13 / 4 = 3 rows and a height of 2 gives 1. A format without an entry counts one row per
  // texel line.
  return (height + side - 1) / side;
}

// Calls copy(locked row, offset of the row in the tightly packed surface)
// for every row of every slice of one locked level.
template <class Copy>
void forEachRow(D3DFORMAT format, const ImageSurface& surface, const D3DLOCKED_BOX& box,
                Copy copy) {
  const UINT rows = rowCount(format, surface.height);
  const auto rowPitch = static_cast<std::size_t>(box.RowPitch);
  // With one slice z stays 0, so the computed value matters only if a lock of several slices
  // reports no slice pitch.
  const std::size_t slicePitch =
      box.SlicePitch ? static_cast<std::size_t>(box.SlicePitch) : rowPitch * rows;
  auto* bits = static_cast<BYTE*>(box.pBits);
  for (UINT z = 0; z < surface.depth; ++z) {
    for (UINT row = 0; row < rows; ++row) {
      // The two pitches can differ, since a driver may pad its rows: with a locked pitch of 32 and
      // a packed one of 20, row 2 starts at byte 64 of the lock and at 40 of the surface. Hence
      // the callers copy row by row, the packed pitch at a time.
      copy(bits + z * slicePitch + row * rowPitch,
           std::size_t{z} * surface.slicePitch + std::size_t{row} * surface.rowPitch);
    }
  }
}

// Locks one level, hands its box to `copy`, unlocks it.
template <class Copy>
HRESULT withLockedLevel(const LevelAccess& access, UINT face, UINT level, DWORD flags, Copy copy) {
  // When the lock fails, `copy` is not run and nothing is unlocked. Otherwise the unlock's result
  // is returned, so a failure there reaches the caller too.
  D3DLOCKED_BOX box{};
  if (const HRESULT hr = access.lock(face, level, flags, box); FAILED(hr)) {
    return hr;
  }
  copy(box);
  return access.unlock(face, level);
}

}  // namespace

HRESULT writeTextureImage(IDirect3DBaseTexture9* texture, const DecodedImage& image) {
  if (!texture) {
    return D3DERR_INVALIDCALL;
  }
  const LevelAccess access(texture);
  if (!access.valid() || image.surfaces.size() < std::size_t{access.faces()} * access.levels()) {
    return D3DERR_INVALIDCALL;
  }
  for (UINT face = 0; face < access.faces(); ++face) {
    for (UINT level = 0; level < access.levels(); ++level) {
      LevelDesc desc;
      // Surfaces lie face after face, each with its whole chain: with 3 levels, face 2, level 1 is
      // surface 2 * 3 + 1 = 7.
      const ImageSurface& surface =
          image.surfaces[std::size_t{face} * image.info.MipLevels + level];
      // Checked level by level just before each copy, so a mismatch further down returns an error
      // with the earlier levels already written.
      if (FAILED(access.describe(level, desc)) || desc.format != image.info.Format ||
          desc.width != surface.width || desc.height != surface.height ||
          desc.depth != surface.depth ||
          surface.bytes.size() < std::size_t{surface.slicePitch} * surface.depth) {
        return D3DERR_INVALIDCALL;
      }
      const HRESULT hr = withLockedLevel(access, face, level, 0, [&](const D3DLOCKED_BOX& box) {
        forEachRow(desc.format, surface, box, [&](BYTE* locked, std::size_t packed) {
          std::memcpy(locked, surface.bytes.data() + packed, surface.rowPitch);
        });
      });
      if (FAILED(hr)) {
        return hr;
      }
    }
  }
  return D3D_OK;
}

HRESULT readTextureImage(IDirect3DBaseTexture9* texture, DecodedImage& image) {
  if (!texture) {
    return D3DERR_INVALIDCALL;
  }
  const LevelAccess access(texture);
  LevelDesc top;
  if (!access.valid() || access.levels() == 0 || FAILED(access.describe(0, top))) {
    return D3DERR_INVALIDCALL;
  }
  // Built apart and moved out at the end, so that a failure halfway leaves the caller's image as
  // it was.
  DecodedImage result;
  result.info = {top.width,  top.height,    top.depth,  access.levels(),
                 top.format, access.type(), D3DXIFF_DDS};
  for (UINT face = 0; face < access.faces(); ++face) {
    for (UINT level = 0; level < access.levels(); ++level) {
      LevelDesc desc;
      ImageSurface surface;
      // The surface is allocated before the lock, so a format makeSurface refuses returns with no
      // level left locked. Its pitches then set how much of each locked row is copied.
      if (FAILED(access.describe(level, desc)) ||
          !makeSurface(desc.format, desc.width, desc.height, desc.depth, surface)) {
        return D3DERR_INVALIDCALL;
      }
      const HRESULT hr =
          withLockedLevel(access, face, level, D3DLOCK_READONLY, [&](const D3DLOCKED_BOX& box) {
            forEachRow(desc.format, surface, box, [&](BYTE* locked, std::size_t packed) {
              std::memcpy(surface.bytes.data() + packed, locked, surface.rowPitch);
            });
          });
      if (FAILED(hr)) {
        return hr;
      }
      result.surfaces.push_back(std::move(surface));
    }
  }
  image = std::move(result);
  return D3D_OK;
}

}  // namespace platform::d3dx9
