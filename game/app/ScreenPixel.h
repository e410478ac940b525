#pragma once
// One pixel of the frame being drawn, read back: copied out of render
// target 0 into a 1 x 1 render target of the back buffer's format (so its
// bytes stay exact), then into system memory, where it is read. A read
// copies that one pixel, never the frame.

#include <optional>

#include <core/Retained.h>
#include <graphics/Texture2D.h>
#include <platform/d3dx9/D3DXColor.h>

namespace Zelvo {
class D3DInterface;
}

namespace TimeManagement {

class ScreenPixel {
 public:
  explicit ScreenPixel(Zelvo::D3DInterface& device) : device_(device) {}

  // Makes the two one-pixel surfaces (again after a device reset), and
  // lets them go (before one).
  void create();
  void destroy();

  // The pixel at (x, y) of render target 0: white where it cannot be read,
  // none when the frame cannot be copied from (no surfaces, or a copy
  // failed).
  std::optional<D3DXCOLOR> read(LONG x, LONG y);

 private:
  Zelvo::D3DInterface& device_;
  Zelvo::Retained<Zelvo::Texture2D> target_;
  Zelvo::Retained<Zelvo::Texture2D> copy_;
};

}  // namespace TimeManagement
