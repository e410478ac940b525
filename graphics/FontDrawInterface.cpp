#include <graphics/FontDrawInterface.h>

#include <core/FindByName.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/Font.h>
#include <graphics/FontRegistry.h>
#include <graphics/FontText.h>

#include <algorithm>

namespace Zelvo {

FontDrawInterface::FontDrawInterface() {
  // Through the virtual operations, so that a back end's own are reached.
  D3DInterface::getInstance()->followLossAndReset(this);
}

FontDrawInterface::~FontDrawInterface() {
  releaseAllNamed(fonts_);
}

void FontDrawInterface::clearFonts() {
  releaseAllNamed(fonts_);
}

void FontDrawInterface::drawFontText(FontText& text) {
  if (text.style)
    drawByFont(text.font, text.text, text.rect, text.format, *text.style);
}

bool FontDrawInterface::hasFont(const std::wstring& name) {
  return findFont(name) != nullptr;
}

bool FontDrawInterface::addFont(Font* font) {
  if (!acceptsFont(font) || !addNamed(fonts_, font))
    return false;
  if (fontsCreated_)
    font->create();
  return true;
}

void FontDrawInterface::drawByNames(const std::wstring& fontName, const std::wstring& text,
                                    RECT& rect, DWORD format, const std::wstring& styleName) {
  if (const FontStyle* style = D3DXFontInterface::getInstance()->getFontStyle(styleName))
    drawByFontName(fontName, text, rect, format, *style);
}

void FontDrawInterface::drawByFontName(const std::wstring& fontName, const std::wstring& text,
                                       RECT& rect, DWORD format, const FontStyle& style) {
  drawByFont(findFont(fontName), text, rect, format, style);
}

bool FontDrawInterface::removeFont(Font* font) {
  if (!font)
    return false;
  const auto held = static_cast<std::size_t>(std::count(fonts_.begin(), fonts_.end(), font));
  fonts_.erase(std::remove(fonts_.begin(), fonts_.end(), font), fonts_.end());
  for (std::size_t i = 0; i < held; ++i)
    font->release();
  return held > 0;
}

Font* FontDrawInterface::findFont(const std::wstring& name) const {
  return findByName(fonts_, name);
}

void FontDrawInterface::createOwnFonts() {
  // A retained snapshot: a font's changedSignal may reach code that adds
  // or removes fonts.
  const std::vector<Font*> fonts = fonts_;
  for (Font* font : fonts)
    font->retain();
  for (Font* font : fonts)
    font->create();
  for (Font* font : fonts)
    font->release();
  fontsCreated_ = true;
}

}  // namespace Zelvo
