/*
 * Reads space-separated numbers from an attribute, as a list of any length or into a caller's
 * array; a missing attribute counts as an empty list.
 */
#include "render3d/base/NodeNumberList.h"

#include <algorithm>

#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLValueList.h>

namespace Zelvo {

std::vector<float> readNumberList(const XMLNode& node, const std::wstring& key) {
  std::vector<float> numbers;
  if (XMLAttribute* attribute = node.getAttribute(key)) {
    const XMLValueList values = attribute->getValueList(L' ');
    for (unsigned i = 0; i < values.size(); ++i) {
      numbers.push_back(values.get(i)->getFloat());
    }
  }
  return numbers;
}

bool readNumbers(const XMLNode& node, const std::wstring& key, float* out, unsigned count) {
  const std::vector<float> numbers = readNumberList(node, key);
  // Too few numbers leave out untouched; extra ones are ignored: "1 2 3" with count 2 gives 1 and
  // 2.
  if (numbers.size() < count) {
    return false;
  }
  std::copy(numbers.begin(), numbers.begin() + count, out);
  return true;
}

}  // namespace Zelvo
