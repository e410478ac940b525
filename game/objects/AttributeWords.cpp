/*
 * Splits an attribute's text at blanks, dropping empty pieces.
 */
#include "game/objects/AttributeWords.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>

namespace TimeManagement {

std::vector<std::wstring> attributeWords(const Zelvo::XMLNode& node, const std::wstring& key) {
  std::wstring text;
  Zelvo::readAttribute(node, key, text);
  std::vector<std::wstring> words;
  std::size_t start = 0;
  while (start < text.size()) {
    // Without a further blank, find returns the largest value, which min cuts to the text's end.
    // "a  b" gives "a" and "b".
    const std::size_t end = std::min(text.find(L' ', start), text.size());
    if (end > start) {
      words.push_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return words;
}

}  // namespace TimeManagement
