/*
 * Builds a glyph set from its node and answers which glyph a code unit is drawn with. The
 * constructor loads the textures first, because each letter resolves its texture name at once, and
 * then appends one glyph per usable letter. table_ maps a code unit to an index in glyphs_; it
 * starts filled with 0, which is how undefined characters reach the first glyph.
 */
#include "graphics/BitmapFontData.h"

#include <core/XMLNodeReading.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureSizeLimits.h>

namespace Zelvo {
namespace {

// The character a letter gives, or none (false).
bool letterCharacter(const XMLNode& letter, wchar_t& out) {
  const XMLAttribute* type = letter.getAttribute(L"TYPE");
  if (type && !type->getValue().empty()) {
    out = type->getValue()[0];
    return true;
  }
  // Reached also when the attribute is present but empty. Only the first property of the child is
  // looked at.
  const XMLNode* child = letter.getChild(L"TYPE");
  const XMLProperty* text = child ? child->getProperty(0) : nullptr;
  if (text && !text->getValue().empty()) {
    out = text->getValue()[0];
    return true;
  }
  return false;
}

// An edge given directly, or as the opposite edge plus a size.
void readFarEdge(const XMLNode& node, const wchar_t* edgeKey, const wchar_t* sizeKey, LONG near,
                 LONG& out) {
  if (const XMLAttribute* edge = node.getAttribute(edgeKey)) {
    out = edge->getInt();
  } else if (const XMLAttribute* size = node.getAttribute(sizeKey)) {
    // Added as unsigned because signed overflow would be undefined; an extreme size wraps around
    // instead.
    out = static_cast<LONG>(static_cast<std::uint32_t>(near) +
                            static_cast<std::uint32_t>(size->getInt()));
  }
}

}  // namespace

BitmapFontData::BitmapFontData(const TextureContext& textureContext, const XMLNode* node)
    : NamedObject(node), textures_(textureContext), table_(kTableSize, 0) {
  if (!node) {
    return;
  }
  if (const XMLNode* textures = node->getChild(L"TEXTUREN")) {
    textures_.load(*textures, TextureSizeLimits(0, 0xFFFFFFFF, true, true));
  }
  Texture2D* defaultTexture = nullptr;
  if (const XMLAttribute* name = node->getAttribute(L"TEXTUR")) {
    defaultTexture = textures_.getTexture2D(name->getValue());
  }
  // A zero size would make every glyph infinitely large; it counts as
  // missing.
  if (const XMLAttribute* zeroSize = node->getAttribute(L"ZERO_SIZE")) {
    if (zeroSize->getFloat() != 0.0f) {
      // A size of 32 gives 0.03125, so a glyph 16 texture pixels high measures half an em.
      zeroScale_ = 1.0f / zeroSize->getFloat();
    }
  }
  for (const XMLNode& letter : childrenNamed(*node, L"LETTER")) {
    addLetter(letter, defaultTexture);
  }
}

void BitmapFontData::addLetter(const XMLNode& letter, Texture2D* defaultTexture) {
  wchar_t character = 0;
  // U+FFFF has no entry of its own (it stays with the first glyph).
  if (!letterCharacter(letter, character) || static_cast<std::uint32_t>(character) >= kTableSize) {
    return;
  }
  BitmapGlyph glyph;
  glyph.texture = defaultTexture;
  if (const XMLAttribute* texture = letter.getAttribute(L"TEXTUR")) {
    // Whatever the lookup returns replaces the default texture; there is no falling back to it.
    glyph.texture = textures_.getTexture2D(texture->getValue());
  }
  // The near edge must be read before the far one, since a size counts from it: L 20 with W 20
  // gives a right edge of 40. When R and W are both present, R counts.
  readAttribute(letter, L"L", glyph.rect.left);
  readFarEdge(letter, L"R", L"W", glyph.rect.left, glyph.rect.right);
  readAttribute(letter, L"T", glyph.rect.top);
  readFarEdge(letter, L"B", L"H", glyph.rect.top, glyph.rect.bottom);
  glyph.b = static_cast<float>(glyph.rect.right) - static_cast<float>(glyph.rect.left);
  if (const XMLAttribute* abc = letter.getAttribute(L"ABC")) {
    // Overrides the spacing in the order a, b, c. "1 18 1" sets all three, "1 18" leaves c at 0,
    // and values after the third are ignored.
    XMLProperty value(abc->getValue());
    const XMLValueList list = value.getValueList(L' ');
    float* const fields[] = {&glyph.a, &glyph.b, &glyph.c};
    for (unsigned int i = 0; i < list.size() && i < 3; ++i) {
      *fields[i] = list.get(i)->getFloat();
    }
  }
  glyphs_.push_back(glyph);
  // Indices past the 16-bit range wrap, and a negative entry means no glyph.
  table_[character] = static_cast<std::int16_t>(glyphs_.size() - 1);
}

const BitmapGlyph* BitmapFontData::getGlyph(wchar_t unit) const {
  const auto code = static_cast<std::uint32_t>(unit);
  const int index = code < kTableSize ? table_[code] : 0;
  // The upper bound also covers a set without letters, where entry 0 has no glyph behind it.
  if (index < 0 || static_cast<std::size_t>(index) >= glyphs_.size()) {
    return nullptr;
  }
  // Points into glyphs_, so it holds only while the vector does not grow; letters are added during
  // construction alone.
  return &glyphs_[static_cast<std::size_t>(index)];
}

}  // namespace Zelvo
