#include "gui/GUIWords.h"

#include <core/XMLProperty.h>
#include <core/XMLValueList.h>

namespace Zelvo {

std::vector<std::wstring> splitWords(const std::wstring& text) {
  // A private copy: the value list tidies the text it came from.
  XMLProperty value(text);
  std::vector<std::wstring> words;
  {
    const XMLValueList list = value.getValueList(L' ');
    for (unsigned int i = 0; i < list.size(); ++i) {
      words.push_back(list.get(i)->getValue());
    }
  }
  return words;
}

}  // namespace Zelvo
