#include <graphics/MacroSet.h>

#include <core/AnsiConversion.h>
#include <core/XMLNode.h>

namespace Zelvo {

MacroSet::MacroSet(const XMLNode* node) {
  if (!node)
    return;
  for (unsigned int k = 0; k < node->countChildren(L"MACRO"); ++k) {
    const XMLNode* macro = node->getChild(L"MACRO", static_cast<int>(k));
    const XMLAttribute* name = macro->getAttribute(L"NAME");
    const XMLAttribute* definition = macro->getAttribute(L"DEFINITION");
    if (name && definition)
      entries.emplace_back(wideToAnsi(name->getValue()), wideToAnsi(definition->getValue()));
  }
}

MacroSet& MacroSet::operator=(const MacroSet& other) {
  if (this != &other) {
    entries = other.entries;
    d3dxMacros.clear();
  }
  return *this;
}

const D3DXMACRO* MacroSet::getD3DXMacros() {
  d3dxMacros.clear();
  for (const auto& [name, definition] : entries)
    d3dxMacros.push_back({name.c_str(), definition.c_str()});
  d3dxMacros.push_back({nullptr, nullptr});
  return d3dxMacros.data();
}

std::wstring MacroSet::toString(const wchar_t& entrySeparator, const wchar_t& nameSeparator) const {
  std::wstring text;
  for (const auto& [name, definition] : entries) {
    if (!text.empty())
      text += entrySeparator;
    text += ansiToWide(name) + nameSeparator + ansiToWide(definition);
  }
  return text;
}

}  // namespace Zelvo
