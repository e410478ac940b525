#pragma once
// Preprocessor macros handed to the effect compiler: (name, definition)
// pairs of text in the ANSI code page, in order.

#include <string>
#include <utility>
#include <vector>

#include <platform/d3dx9/D3DXShader.h>

namespace Zelvo {

class XMLNode;

class MacroSet {
 public:
  MacroSet() = default;
  // The node's "MACRO" children with both "NAME" and "DEFINITION", in order.
  explicit MacroSet(const XMLNode* node);
  // A copy takes the entries only; its array is made on request.
  MacroSet(const MacroSet& other) : entries(other.entries) {}
  MacroSet& operator=(const MacroSet& other);

  // The entries as a D3DXMACRO array ended by a null entry. It points into
  // the entries, so it is valid until the set changes or asks again.
  const D3DXMACRO* getD3DXMacros();
  // "A=1;B=0" for toString(L';', L'='); empty for an empty set.
  std::wstring toString(const wchar_t& entrySeparator, const wchar_t& nameSeparator) const;

  std::vector<std::pair<std::string, std::string>> entries;

 private:
  std::vector<D3DXMACRO> d3dxMacros;
};

}  // namespace Zelvo
