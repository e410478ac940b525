#pragma once
// What fonts and font back ends work with: the device they draw on and
// whose loss and reset they follow, and the font manager whose styles,
// font resources and glyph sets they look up. The font manager hands it
// to its back ends, and the back ends to every font they make.

namespace Zelvo {

class D3DInterface;
class D3DXFontInterface;

struct FontContext {
  D3DInterface& device;
  D3DXFontInterface& fonts;
};

}  // namespace Zelvo
