/*
 * Builds sprite placements (position, size, rotation, rotation centre and flag word), does
 * arithmetic on them and fills them from an XML node. Loading writes over the values already
 * there: a vector or flag attribute that the node lacks leaves its field alone, so defaults have
 * to be in place before load runs.
 */
#include <cstdint>

#include <core/XMLNodeReading.h>
#include <graphics/BaseSprite.h>

namespace Zelvo {
namespace {

// "x y [factorX factorY]": the first two set the vector's components, the
// other two multiply them (so "0.5 0.5 1024 768" is the centre of that
// screen). Items past the fourth are ignored.
void readVector(const XMLNode& node, const wchar_t* key, D3DXVECTOR2& out) {
  // A short list changes only what it reaches: "5" sets x and keeps the old y, and a third item
  // without a fourth scales x alone.
  XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return;
  }
  const XMLValueList values = attribute->getValueList(L' ');
  const auto item = [&values](unsigned int index) { return values.get(index)->getFloat(); };
  if (values.size() > 0) {
    out.x = item(0);
  }
  if (values.size() > 1) {
    out.y = item(1);
  }
  // With "0.5 0.5 1024 768", x becomes 0.5 * 1024 = 512 and y becomes 0.5 * 768 = 384.
  if (values.size() > 2) {
    out.x *= item(2);
  }
  if (values.size() > 3) {
    out.y *= item(3);
  }
}

void readParams(const XMLNode& node, DWORD& params) {
  using Rect = BaseSprite::SpriteDrawRect;
  XMLAttribute* attribute = node.getAttribute(L"PARAMS");
  if (!attribute) {
    return;
  }
  // Once the attribute exists, earlier flags are dropped and the words start from RELATIV. They
  // apply in order, so the last of ABSOLUT and RELATIV wins; an unknown word changes nothing.
  params = Rect::RELATIV;
  const XMLValueList words = attribute->getValueList(L' ');
  for (unsigned int i = 0; i < words.size(); ++i) {
    const std::wstring& word = words.get(i)->getValue();
    if (word == L"ABSOLUT") {
      params &= ~static_cast<DWORD>(Rect::RELATIV);
    } else if (word == L"RELATIV") {
      params |= Rect::RELATIV;
    } else if (word == L"FROM_SCREEN") {
      params |= Rect::FROM_SCREEN;
    } else if (word == L"MOVE_ROTCENTER_TO_POS") {
      params |= Rect::MOVE_ROTCENTER_TO_POS;
    }
  }
}

}  // namespace

BaseSprite::SpriteDrawRect::SpriteDrawRect(const D3DXVECTOR2& position, const D3DXVECTOR2& size,
                                           float rotation, const D3DXVECTOR2& rotationCenter,
                                           DWORD params)
    : position(position),
      size(size),
      rotationCenter(rotationCenter),
      rotation(rotation),
      params(params) {}

BaseSprite::SpriteDrawRect::SpriteDrawRect(const RECT& rect, float rotation,
                                           const D3DXVECTOR2& rotationCenter, DWORD params)
    : position(static_cast<float>(rect.left), static_cast<float>(rect.top)),
      // Widened: a rectangle from data may span more than a LONG holds.
      size(static_cast<float>(std::int64_t{rect.right} - rect.left),
           static_cast<float>(std::int64_t{rect.bottom} - rect.top)),
      rotationCenter(rotationCenter),
      rotation(rotation),
      params(params) {}

BaseSprite::SpriteDrawRect BaseSprite::SpriteDrawRect::operator+(
    const SpriteDrawRect& other) const {
  // The flags come from the left operand, so swapping the operands can change params.
  return {position + other.position, size + other.size, rotation + other.rotation,
          rotationCenter + other.rotationCenter, params};
}

BaseSprite::SpriteDrawRect BaseSprite::SpriteDrawRect::operator-(
    const SpriteDrawRect& other) const {
  return {position - other.position, size - other.size, rotation - other.rotation,
          rotationCenter - other.rotationCenter, params};
}

BaseSprite::SpriteDrawRect BaseSprite::SpriteDrawRect::operator*(float factor) const {
  // Rotation and its centre scale too, while the flags stay: a + (b - a) * 0.5 lies halfway
  // between a and b, with a's flags.
  return {position * factor, size * factor, rotation * factor, rotationCenter * factor, params};
}

void BaseSprite::SpriteDrawRect::load(const XMLNode& node) {
  readVector(node, L"POSITION", position);
  readVector(node, L"SIZE", size);
  readVector(node, L"ROTATION_CENTER", rotationCenter);
  readAttribute(node, L"ROTATION", rotation);
  readParams(node, params);
}

}  // namespace Zelvo
