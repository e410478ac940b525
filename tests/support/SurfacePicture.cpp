/*
 * Copies a render target's pixels into a picture by way of a lockable surface in system memory.
 * The back buffer takes the same path, and the surfaces obtained on the way are released on
 * failure too.
 */
#include "tests/support/SurfacePicture.h"

#include <cstdint>
#include <cstring>

namespace testing_support {

Picture surfacePicture(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
  Picture p;
  IDirect3DSurface9* copy = nullptr;
  D3DSURFACE_DESC desc{};
  D3DLOCKED_RECT locked{};
  // Each step needs the one before it, and || stops at the first failure. The copy takes the
  // source's size and format because GetRenderTargetData requires them to match.
  if (!surface || FAILED(surface->GetDesc(&desc)) ||
      FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                 D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
      FAILED(device->GetRenderTargetData(surface, copy)) ||
      FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    ADD_FAILURE() << "the surface cannot be read";
  } else {
    p.width = static_cast<int>(desc.Width);
    p.height = static_cast<int>(desc.Height);
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    // Row by row, since Pitch may exceed width * 4: with width 100 and Pitch 512, row 2 starts at
    // byte 1024 and 400 bytes are copied.
    for (int y = 0; y < p.height; ++y) {
      std::memcpy(&p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width)],
                  static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                  static_cast<std::size_t>(p.width) * 4);
    }
    copy->UnlockRect();
  }
  // Also reached when reading or locking failed after the copy was made.
  if (copy) {
    copy->Release();
  }
  return p;
}

Picture backBufferPicture(IDirect3DDevice9* device) {
  IDirect3DSurface9* back = nullptr;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
    ADD_FAILURE() << "the device has no back buffer";
    return {};
  }
  Picture p = surfacePicture(device, back);
  back->Release();
  return p;
}

}  // namespace testing_support
