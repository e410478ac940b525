/*
 * Looks its glyph set up once, at construction, so a set loaded later under that name is not
 * picked up by an existing font.
 */
#include "graphics/BitmapFont.h"

#include <core/XMLNode.h>
#include <graphics/BitmapFontData.h>
#include <graphics/D3DXFontInterface.h>

namespace Zelvo {

BitmapFont::BitmapFont(const FontContext& context, const XMLNode* node) : Font(context, node) {
  const XMLAttribute* name = node ? node->getAttribute(L"BITMAPFONT_DATA") : nullptr;
  if (!name) {
    return;
  }
  data_.reset(context.fonts.getBitmapFontInterface().findFontData(name->getValue()));
}

BitmapFont::~BitmapFont() = default;

}  // namespace Zelvo
