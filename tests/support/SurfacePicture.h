#pragma once
// Reads what the software device drew back into a picture.

#include <platform/d3d9/D3D9.h>
#include <tests/support/GoldenImage.h>

namespace testing_support {

// The pixels of a 32-bit render-target surface, through a copy in system
// memory. A surface that cannot be read adds a test failure and gives an
// empty picture.
Picture surfacePicture(IDirect3DDevice9* device, IDirect3DSurface9* surface);

// The device's back buffer (its alpha means nothing).
Picture backBufferPicture(IDirect3DDevice9* device);

}  // namespace testing_support
