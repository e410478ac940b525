#pragma once
// What the texts file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as the texts file and every text of it is looked up in
// every language it names.

#include <core/Language.h>
#include <core/TextManager.h>
#include <core/XMLNodeReading.h>
#include <fuzz/NodeFileFuzz.h>

namespace fuzz {

inline void textsFile(const std::uint8_t* data, std::size_t size) {
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  Zelvo::TextManager texts;
  texts.load(&root);
  texts.load(&root);  // a second file with the same ids: every one is dropped
  for (const Zelvo::XMLNode& entry : Zelvo::childrenNamed(root, L"TEXT")) {
    if (const Zelvo::XMLAttribute* id = entry.getAttribute(L"NAME")) {
      texts.getString(id->getValue());
    }
  }
  texts.getString(L"PAUSE");
}

}  // namespace fuzz
