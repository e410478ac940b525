/*
 * Reads back a pixel through two 1 x 1 textures that create() makes and destroy() drops. Before
 * create() and after destroy(), read() answers none. Both textures share one format, because
 * GetRenderTargetData copies without converting.
 */
#include "game/app/ScreenPixel.h"

#include <graphics/D3DInterface.h>

namespace TimeManagement {

void ScreenPixel::create() {
  destroy();
  const D3DPRESENT_PARAMETERS* present = device_.getPresentParams();
  const D3DFORMAT format = present ? present->BackBufferFormat : D3DFMT_X8R8G8B8;
  target_ =
      Zelvo::Retained<Zelvo::Texture2D>::adopt(new Zelvo::Texture2D(device_.getTextureContext()));
  target_->create(1, 1, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT);
  copy_ =
      Zelvo::Retained<Zelvo::Texture2D>::adopt(new Zelvo::Texture2D(device_.getTextureContext()));
  // GetRenderTargetData accepts only a system-memory surface as its destination.
  copy_->create(1, 1, 1, 0, format, D3DPOOL_SYSTEMMEM);
}

void ScreenPixel::destroy() {
  target_.reset();
  copy_.reset();
}

std::optional<D3DXCOLOR> ScreenPixel::read(LONG x, LONG y) {
  if (!target_ || !target_->isCreated() || !copy_ || !copy_->isCreated()) {
    return std::nullopt;
  }
  // Right and bottom are exclusive: x = 5, y = 7 gives {5, 7, 6, 8}, a single pixel.
  const RECT pixel{x, y, x + 1, y + 1};
  IDirect3DDevice9* device = device_.getDevice();
  Zelvo::Retained<IDirect3DSurface9> frame;
  Zelvo::Retained<IDirect3DSurface9> onePixel;
  Zelvo::Retained<IDirect3DSurface9> copy;
  // The || chain stops at the first failure, so no copy runs with a surface that was not obtained.
  if (FAILED(device->GetRenderTarget(0, frame.out())) ||
      FAILED(target_->getD3DTexture()->GetSurfaceLevel(0, onePixel.out())) ||
      FAILED(copy_->getD3DTexture()->GetSurfaceLevel(0, copy.out())) ||
      FAILED(device->StretchRect(frame.get(), &pixel, onePixel.get(), nullptr, D3DTEXF_NONE)) ||
      FAILED(device->GetRenderTargetData(onePixel.get(), copy.get()))) {
    return std::nullopt;
  }
  D3DXCOLOR read;
  const unsigned int origin = 0;
  return copy_->readPixel(read, origin, origin) ? read : D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace TimeManagement
