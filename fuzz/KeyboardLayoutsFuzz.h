#pragma once
// What the keyboard layouts' fuzz target does with one input; the unit
// tests run the kept inputs through the same function.
//
// The input is read as the layout file; every layout is then asked for the
// character, name and type of every scan code, and back for the scan codes
// of those characters and names.

#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>
#include <input/KeyState.h>
#include <input/TastaturLayout.h>
#include <input/TastaturLayoutManager.h>

namespace fuzz {

inline void keyboardLayouts(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::TastaturLayoutManager layouts;
  layouts.load(&root);
  Zelvo::KeyState keys;
  for (const Zelvo::XMLNode& node : Zelvo::childrenNamed(root, L"TASTATUR_LAYOUT")) {
    const Zelvo::XMLAttribute* name = node.getAttribute(L"NAME");
    const Zelvo::TastaturLayout* layout = layouts.findLayout(name ? name->getValue() : L"");
    if (!layout) {
      continue;
    }
    for (unsigned int code = 0; code < 256; ++code) {
      const auto scanCode = static_cast<unsigned char>(code);
      unsigned char found = 0;
      wchar_t c = 0;
      if (layout->getChar(scanCode, c, &keys)) {
        layout->findScancode(c, found);
      }
      layout->findKeyByName(layout->getKeyName(scanCode), found);
      layout->getKeyType(scanCode);
    }
  }
}

}  // namespace fuzz
