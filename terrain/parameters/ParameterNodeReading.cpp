/*
 * Fills a float array from a blank-separated attribute, stopping when either the capacity or the
 * items run out, so defaults the caller put in later slots survive.
 */
#include "terrain/parameters/ParameterNodeReading.h"

#include <core/XMLNode.h>

namespace Zelvo {

unsigned int readFloatList(const XMLNode& node, const std::wstring& key, float* out,
                           unsigned int capacity) {
  XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return 0;
  }
  const XMLValueList items = attribute->getValueList(L' ');
  unsigned int count = 0;
  for (; count < capacity && count < items.size(); ++count) {
    out[count] = items.get(count)->getFloat();
  }
  return count;
}

}  // namespace Zelvo
