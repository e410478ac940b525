/*
 * Reads a font's description from its node, looks up its font resource and then follows the
 * device. The attributes come first because the face name may serve as the resource's name.
 */
#include "graphics/Font.h"

#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/FontResourceHandle.h>

namespace Zelvo {

Font::Font(const FontContext& context, const XMLNode* node)
    : NamedObject(node), device_(context.device) {
  if (node) {
    readAttribute(*node, L"FONT_NAME", faceName_);
    readAttribute(*node, L"HEIGHT", height_);
    readAttribute(*node, L"WIDTH", width_);
    readAttribute(*node, L"ITALIC", italic_);
    // "SIZE" holds the weight; the letter height comes from "HEIGHT".
    readAttribute(*node, L"SIZE", weight_);
    readAttribute(*node, L"SCALE_WITH_SCREEN", scaleWithScreen_);
  }
  const XMLAttribute* resourceName = node ? node->getAttribute(L"USE_FONT_RESOURCE") : nullptr;
  fontResource_.reset(
      context.fonts.findFontResource(resourceName ? resourceName->getValue() : faceName_));
  // Through the virtual operations, so that a font kind's own are reached.
  device_.followLossAndReset(this);
}

// Defined here because releasing the font resource needs the full FontResourceHandle type, which
// the header only declares.
Font::~Font() = default;

}  // namespace Zelvo
