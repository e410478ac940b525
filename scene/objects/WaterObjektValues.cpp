/*
 * Reads one attribute of an XML node into floats the caller owns; the result tells only whether
 * the key was there.
 */
#include "scene/objects/WaterObjektValues.h"

#include <cstdint>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLValueList.h>

namespace Zelvo {

bool readHexColor(const XMLNode& node, const std::wstring& key, float (&rgba)[4]) {
  const XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return false;
  }
  const std::uint32_t color = attribute->getHex();
  // Bit offsets of red, green, blue and alpha: 80FF0000 gives 1, 0, 0 and 128 / 255, about 0.5.
  const int shifts[4] = {16, 8, 0, 24};
  for (std::size_t i = 0; i < 4; ++i) {
    rgba[i] = static_cast<float>((color >> shifts[i]) & 0xFFu) / 255.0f;
  }
  return true;
}

bool readFloatList(const XMLNode& node, const std::wstring& key, float* values, std::size_t count) {
  XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return false;
  }
  const XMLValueList items = attribute->getValueList(L' ');
  for (std::size_t i = 0; i < count; ++i) {
    if (const XMLProperty* item = items.get(static_cast<unsigned int>(i))) {
      values[i] = item->getFloat();
    }
  }
  // True even for a list shorter than count.
  return true;
}

}  // namespace Zelvo
