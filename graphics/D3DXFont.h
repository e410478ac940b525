#pragma once
// A system font: a Font drawn through a Direct3DX font object
// (platform/d3dx9/D3DXFont.h), made from the face, size, weight and slant.
//
// create makes the object once: a font that scales with the screen takes
// its height times screen height / 768 and its width times screen width /
// 1024, truncated; a face the platform does not find is tried once more as
// "Arial". The font counts as created even when both attempts fail; it
// then has no object and draws nothing. changedSignal follows every
// create. A new face or height makes the object again at once, and so does
// a device reset for a font that scales with the screen (the screen size
// may have changed with it).

#include <core/Retained.h>
#include <graphics/Font.h>

class ID3DXFont;

namespace Zelvo {

class D3DXFont : public Font {
 public:
  D3DXFont(const FontContext& context, const XMLNode* node);
  ~D3DXFont() override;

  void create() override;
  void onLostDevice() override;
  void onResetDevice() override;
  void setFaceName(const std::wstring& face) override;
  void setHeight(const int& height) override;

  // Null until created, or when the platform made none.
  ID3DXFont* getD3DXFont() const { return font_.get(); }

 private:
  void recreate();

  Retained<ID3DXFont> font_;
};

}  // namespace Zelvo
