/*
 * Collects macro pairs from XML and hands them out as a D3DXMACRO array or as one line of text.
 * The array borrows its pointers from the strings in the entries, which therefore have to outlive
 * it.
 */
#include "graphics/MacroSet.h"

#include <core/AnsiConversion.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

MacroSet::MacroSet(const XMLNode* node) {
  if (!node) {
    return;
  }
  for (const XMLNode& macro : childrenNamed(*node, L"MACRO")) {
    std::wstring name;
    std::wstring definition;
    if (readAttribute(macro, L"NAME", name) && readAttribute(macro, L"DEFINITION", definition)) {
      entries.emplace_back(wideToAnsi(name), wideToAnsi(definition));
    }
  }
}

MacroSet& MacroSet::operator=(const MacroSet& other) {
  if (this != &other) {
    entries = other.entries;
    // The old array points into strings the assignment has just replaced.
    d3dxMacros.clear();
  }
  return *this;
}

const D3DXMACRO* MacroSet::getD3DXMacros() {
  // Rebuilt on each call, since `entries` is public and may have changed unnoticed.
  d3dxMacros.clear();
  for (const auto& [name, definition] : entries) {
    d3dxMacros.push_back({name.c_str(), definition.c_str()});
  }
  d3dxMacros.push_back({nullptr, nullptr});
  return d3dxMacros.data();
}

std::wstring MacroSet::toString(const wchar_t& entrySeparator, const wchar_t& nameSeparator) const {
  std::wstring text;
  for (const auto& [name, definition] : entries) {
    // Empty only before the first entry, as each entry adds at least the name separator.
    if (!text.empty()) {
      text += entrySeparator;
    }
    text += ansiToWide(name) + nameSeparator + ansiToWide(definition);
  }
  return text;
}

}  // namespace Zelvo
