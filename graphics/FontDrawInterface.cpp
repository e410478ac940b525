#include "graphics/FontDrawInterface.h"

#include <algorithm>

#include <core/FindByName.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/Font.h>
#include <graphics/FontRegistry.h>
#include <graphics/FontText.h>

namespace Zelvo {

FontDrawInterface::FontDrawInterface(const FontContext& context) : context_(context) {
  // Through the virtual operations, so that a back end's own are reached.
  context_.device.followLossAndReset(this);
}

FontDrawInterface::~FontDrawInterface() {
  releaseAll(fonts_);
}

void FontDrawInterface::clearFonts() {
  releaseAll(fonts_);
}

void FontDrawInterface::drawFontText(FontText& text) {
  if (text.style) {
    drawByFont(text.font, text.text, text.rect, text.format, *text.style);
  }
}

bool FontDrawInterface::hasFont(const std::wstring& name) {
  return findFont(name) != nullptr;
}

bool FontDrawInterface::addFont(Font* font) {
  if (!acceptsFont(font) || !addNamed(fonts_, font)) {
    return false;
  }
  if (fontsCreated_) {
    font->create();
  }
  return true;
}

void FontDrawInterface::drawByNames(const std::wstring& fontName, const std::wstring& text,
                                    RECT& rect, DWORD format, const std::wstring& styleName) {
  if (const FontStyle* style = context_.fonts.getFontStyle(styleName)) {
    drawByFontName(fontName, text, rect, format, *style);
  }
}

void FontDrawInterface::drawByFontName(const std::wstring& fontName, const std::wstring& text,
                                       RECT& rect, DWORD format, const FontStyle& style) {
  drawByFont(findFont(fontName), text, rect, format, style);
}

bool FontDrawInterface::removeFont(Font* font) {
  if (!font) {
    return false;
  }
  // Held until the list is whole again: the last release may reach code
  // that reads it.
  const Retained<Font> held(font);
  const auto removed = std::remove(fonts_.begin(), fonts_.end(), font);
  const bool found = removed != fonts_.end();
  fonts_.erase(removed, fonts_.end());
  return found;
}

Font* FontDrawInterface::findFont(const std::wstring& name) const {
  return findByName(fonts_, name);
}

void FontDrawInterface::createOwnFonts() {
  // A retained snapshot: a font's changedSignal may reach code that adds
  // or removes fonts.
  for (Font* font : RetainedSnapshot<Font>(fonts_)) {
    font->create();
  }
  fontsCreated_ = true;
}

}  // namespace Zelvo
