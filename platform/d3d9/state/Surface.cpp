/*
 * Answers the surface and volume interfaces from two sources: size, format and locking come from
 * an Image, while usage, pool, references and device come from the holder. The holder is the
 * object itself for OwnSurface and the containing texture for a level. A lock first has the device
 * finish its held draws and then asks the image for its memory; an unlock goes straight to the
 * image.
 */
#include "platform/d3d9/state/Surface.h"

namespace platform::d3d9 {

SurfaceBase* SurfaceBase::from(IDirect3DSurface9* surface) {
  return dynamic_cast<SurfaceBase*>(surface);
}

HRESULT SurfaceBase::QueryInterface(REFIID riid, void** out) {
  return answerQuery<IDirect3DSurface9, IDirect3DResource9>(this, riid, out);
}

HRESULT SurfaceBase::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) {
    return D3DERR_INVALIDCALL;
  }
  *desc = {image_->format(), D3DRTYPE_SURFACE,    holder().usage(),
           holder().pool(),  D3DMULTISAMPLE_NONE, 0,
           image_->width(),  image_->height()};
  return D3D_OK;
}

// The flags are ignored, so even a read-only lock finishes the held draws first.
HRESULT SurfaceBase::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD /*flags*/) {
  holder().device().finishDraws();
  return image_->lockRect(locked, rect);
}

HRESULT SurfaceBase::UnlockRect() {
  return image_->unlock();
}

// Only the address of image_ is passed on: the member is constructed after both bases, so neither
// base constructor may use it.
OwnSurface::OwnSurface(ParentDevice& device, Holder holder, D3DPOOL pool, DWORD usage)
    : SurfaceBase(&image_), ResourceCore(device, holder, D3DRTYPE_SURFACE, pool, usage) {}

HRESULT OwnSurface::GetContainer(REFIID riid, void** container) {
  return device().QueryInterface(riid, container);
}

HRESULT LevelSurface::GetContainer(REFIID riid, void** container) {
  return container_.unknown().QueryInterface(riid, container);
}

HRESULT LevelVolume::QueryInterface(REFIID riid, void** out) {
  return answerQuery<IDirect3DVolume9>(this, riid, out);
}

HRESULT LevelVolume::GetContainer(REFIID riid, void** container) {
  return container_.unknown().QueryInterface(riid, container);
}

HRESULT LevelVolume::GetDesc(D3DVOLUME_DESC* desc) {
  if (!desc) {
    return D3DERR_INVALIDCALL;
  }
  *desc = {image_.format(), D3DRTYPE_VOLUME, container_.usage(), container_.pool(),
           image_.width(),  image_.height(), image_.depth()};
  return D3D_OK;
}

HRESULT LevelVolume::LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD /*flags*/) {
  container_.device().finishDraws();
  return image_.lockBox(locked, box);
}

}  // namespace platform::d3d9
