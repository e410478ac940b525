#include "gui/GUIRectParams.h"

#include <cmath>
#include <string>
#include <vector>

#include <core/LogModule.h>
#include <gui/GUIWords.h>

namespace Zelvo {
namespace {

float fractionOf(const std::vector<std::wstring>& words) {
  if (words.empty()) {
    return 0.0f;
  }
  const float numerator = XMLProperty(words[0]).getFloat();
  if (words.size() == 1) {
    return numerator;
  }
  return numerator / XMLProperty(words[1]).getFloat();
}

// A value that is no finite number ("1 0", "0 0", a number beyond the float
// range) would put window edges at infinity or NaN, where the mouse tests
// and the drawing have no defined result: it counts as 0.
float readFraction(const XMLNode& node, const wchar_t* key) {
  const XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return 0.0f;
  }
  const float value = fractionOf(splitWords(attribute->getValue()));
  if (std::isfinite(value)) {
    return value;
  }
  globalLog().write(LogLevel::Notable, LogType::Warning,
                    L"GUIRectParams::load: " + std::wstring(key) + L"=\"" + attribute->getValue() +
                        L"\" is not a finite number; 0 is used\n");
  return 0.0f;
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
