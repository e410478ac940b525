/*
 * Keeps a Direct3DX font object in step with the font's settings and with the device. The created_
 * flag steers it: create does nothing while it is set, and recreate clears it and runs create
 * again, but only for a font that was created before. Setters called earlier therefore just store
 * their value for the first create.
 */
#include "graphics/D3DXFont.h"

#include <graphics/D3DInterface.h>
#include <graphics/FontPixels.h>
#include <platform/d3dx9/D3DXFont.h>

namespace Zelvo {
namespace {

constexpr long double kDesignScreenWidth = 1024.0L;
constexpr long double kFontDesignScreenHeight = 768.0L;

HRESULT makeFont(IDirect3DDevice9* device, int height, int width, int weight, bool italic,
                 const wchar_t* face, ID3DXFont** out) {
  return D3DXCreateFontW(device, height, static_cast<UINT>(width), static_cast<UINT>(weight), 1,
                         italic ? TRUE : FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face, out);
}

}  // namespace

D3DXFont::D3DXFont(const FontContext& context, const XMLNode* node) : Font(context, node) {}

D3DXFont::~D3DXFont() = default;

void D3DXFont::create() {
  if (created_) {
    return;
  }
  font_.reset();
  int height = height_;
  int width = width_;
  if (scaleWithScreen_) {
    // A height of 16 on a screen 1050 high gives 1050 / 768 * 16 = 21.875, cut to 21.
    height = toPixels(device_.getScreenHeight() / kFontDesignScreenHeight * height_);
    width = toPixels(device_.getScreenWidth() * (1.0L / kDesignScreenWidth) * width_);
  }
  IDirect3DDevice9* device = device_.getDevice();
  if (FAILED(makeFont(device, height, width, weight_, italic_, faceName_.c_str(), font_.out())) &&
      FAILED(makeFont(device, height, width, weight_, italic_, L"Arial", font_.out()))) {
    font_.reset();
  }
  created_ = true;
  changedSignal.emit(*this);
}

void D3DXFont::recreate() {
  if (!created_) {
    return;
  }
  created_ = false;
  create();
}

void D3DXFont::setFaceName(const std::wstring& face) {
  Font::setFaceName(face);
  recreate();
}

void D3DXFont::setHeight(const int& height) {
  Font::setHeight(height);
  recreate();
}

void D3DXFont::onLostDevice() {
  if (font_) {
    // The font object holds default-pool resources, and a device reset fails until they are
    // released.
    font_->OnLostDevice();
  }
}

void D3DXFont::onResetDevice() {
  if (font_) {
    font_->OnResetDevice();
  }
  if (!scaleWithScreen_) {
    return;
  }
  font_.reset();
  recreate();
}

}  // namespace Zelvo
