#include <gui/GUIRectParams.h>

#include <gui/GUIWords.h>

#include <string>
#include <vector>

namespace Zelvo {
namespace {

float readFraction(const XMLNode& node, const wchar_t* key) {
  const XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute)
    return 0.0f;
  const std::vector<std::wstring> words = splitWords(attribute->getValue());
  if (words.empty())
    return 0.0f;
  const float numerator = XMLProperty(words[0]).getFloat();
  if (words.size() == 1)
    return numerator;
  return numerator / XMLProperty(words[1]).getFloat();
}

}  // namespace

GUIRectParams GUIRectParams::operator+(const GUIRectParams& other) const {
  return {relX + other.relX, relY + other.relY, offX + other.offX, offY + other.offY};
}

GUIRectParams GUIRectParams::operator-(const GUIRectParams& other) const {
  return {relX - other.relX, relY - other.relY, offX - other.offX, offY - other.offY};
}

GUIRectParams GUIRectParams::operator*(float factor) const {
  return {relX * factor, relY * factor, offX * factor, offY * factor};
}

void GUIRectParams::load(const XMLNode& node) {
  relX = readFraction(node, L"X_REL");
  relY = readFraction(node, L"Y_REL");
  offX = readFraction(node, L"X_OFF");
  offY = readFraction(node, L"Y_OFF");
}

}  // namespace Zelvo
