#include "game/objects/AttributeWords.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLProperty.h>

namespace TimeManagement {

std::vector<std::wstring> attributeWords(const Zelvo::XMLNode& node, const std::wstring& key) {
  std::wstring text;
  Zelvo::readAttribute(node, key, text);
  std::vector<std::wstring> words;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find(L' ', start), text.size());
    if (end > start) {
      words.push_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return words;
}

std::vector<float> attributeFloats(const Zelvo::XMLNode& node, const std::wstring& key) {
  std::vector<float> numbers;
  for (const std::wstring& word : attributeWords(node, key)) {
    numbers.push_back(Zelvo::XMLProperty(word).getFloat());
  }
  return numbers;
}

}  // namespace TimeManagement
