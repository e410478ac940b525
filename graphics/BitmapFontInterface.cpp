/*
 * Loads and keeps glyph sets and bitmap fonts, and draws their texts as textured rectangles
 * through the device's sprite. drawByFont wraps a plain string in a temporary BitmapFontText, lays
 * it out and hands it to drawFontText, which a text laid out beforehand can enter directly.
 * Drawing walks the style's passes, then the lines, then the quads.
 */
#include "graphics/BitmapFontInterface.h"

#include <core/FindByName.h>
#include <core/XMLNodeReading.h>
#include <graphics/BitmapFont.h>
#include <graphics/BitmapFontData.h>
#include <graphics/BitmapFontText.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/FloatRect.h>
#include <graphics/FontRegistry.h>
#include <graphics/FontStyle.h>
#include <graphics/SpriteDrawParams.h>
#include <platform/d3dx9/D3DXFont.h>

namespace Zelvo {

BitmapFontInterface::BitmapFontInterface(const FontContext& context) : FontDrawInterface(context) {}

BitmapFontInterface::~BitmapFontInterface() {
  BitmapFontInterface::clearFonts();
}

void BitmapFontInterface::clearFonts() {
  // Fonts hold references to glyph sets, so they go first.
  FontDrawInterface::clearFonts();
  releaseAll(fontData_);
}

void BitmapFontInterface::loadFonts(XMLNode& fileRoot) {
  // Sets come before fonts because a BitmapFont looks its set up in its constructor; in the other
  // order it would miss a set from the same file.
  for (const XMLNode& node : childrenNamed(fileRoot, L"BITMAPFONT_DATA")) {
    const auto data = Retained<BitmapFontData>::adopt(
        new BitmapFontData(context_.device.getTextureContext(), &node));
    addFontData(data.get());
  }
  for (const XMLNode& node : childrenNamed(fileRoot, L"BITMAPFONT")) {
    const auto font = Retained<BitmapFont>::adopt(new BitmapFont(context_, &node));
    addFont(font.get());
  }
}

bool BitmapFontInterface::addFontData(BitmapFontData* data) {
  return addNamed(fontData_, data);
}

BitmapFontData* BitmapFontInterface::findFontData(const std::wstring& name) const {
  return findByName(fontData_, name);
}

bool BitmapFontInterface::acceptsFont(Font* font) {
  return dynamic_cast<BitmapFont*>(font) != nullptr;
}

bool BitmapFontInterface::acceptsText(FontText* text) {
  return dynamic_cast<BitmapFontText*>(text) != nullptr;
}

void BitmapFontInterface::drawByFont(Font* font, const std::wstring& text, RECT& rect, DWORD format,
                                     const FontStyle& style) {
  if (!dynamic_cast<BitmapFont*>(font)) {
    return;
  }
  // Rectangle, format and text must all be in place before layout runs, and layout before drawing,
  // which reads the finished lines.
  BitmapFontText laidOut(font, &style);
  laidOut.rect = rect;
  laidOut.format = format;
  laidOut.text = text;
  laidOut.layout();
  drawFontText(laidOut);
  // When measuring, the caller's rectangle becomes the extent; otherwise it takes the rectangle as
  // the laid-out text holds it.
  rect = (format & DT_CALCRECT) ? laidOut.getExtent() : laidOut.rect;
}

// A measure (DT_CALCRECT) draws nothing.
void BitmapFontInterface::drawFontText(FontText& text) {
  auto* laidOut = dynamic_cast<BitmapFontText*>(&text);
  D3DXSprite* sprite = context_.device.getSprite();
  if (!laidOut || !laidOut->style || !sprite || (text.format & DT_CALCRECT)) {
    return;
  }
  // Inside a batch the caller has already begun, the glyphs join it and it stays open for the
  // caller to end.
  const bool ownBatch = !sprite->isDrawing();
  if (ownBatch) {
    sprite->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
  }
  // Passes form the outer loop so that one pass covers the whole text before the next begins;
  // otherwise an early pass of one glyph could land on top of its neighbour's later pass.
  for (const FontPass& pass : laidOut->style->getPasses()) {
    for (const BitmapLine& line : laidOut->getLines()) {
      for (const BitmapQuad& quad : line.quads) {
        if (quad.glyph) {
          sprite->drawInRect(quad.glyph->texture, &quad.glyph->rect,
                             FloatRect(pass.moved(quad.rect)), SDP_SCALE, SDP_SCALE, pass.colour);
        }
      }
    }
  }
  if (ownBatch) {
    sprite->End();
  }
}

}  // namespace Zelvo
