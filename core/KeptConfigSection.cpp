/*
 * Holds a configuration node as a plain copy between load and save.
 */
#include "core/KeptConfigSection.h"

#include <string>

namespace Zelvo {

bool KeptConfigSection::load(XMLNode* node) {
  if (!node) {
    return false;
  }
  kept_ = *node;
  return true;
}

bool KeptConfigSection::save(XMLNode* node) {
  if (!node) {
    return false;
  }
  // Read first because the assignment overwrites it.
  const std::wstring name = node->name;
  *node = kept_;
  node->name = name;
  return true;
}

}  // namespace Zelvo
