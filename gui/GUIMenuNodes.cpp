/*
 * Reads name lists and masks from menu nodes and finds the label of a window, treating whatever is
 * missing as a normal case.
 */
#include "gui/GUIMenuNodes.h"

#include <core/XMLNode.h>
#include <gui/GUIButton.h>
#include <gui/GUILabel.h>

namespace Zelvo {

std::vector<std::wstring> readMenuNames(const XMLNode& node, const wchar_t* child) {
  std::vector<std::wstring> names;
  const XMLNode* list = node.getChild(child);
  if (!list) {
    return names;
  }
  // Repeated texts are kept, so callers may meet a name twice.
  for (unsigned int i = 0; i < list->countProperties(); ++i) {
    names.push_back(list->getProperty(i)->getValue());
  }
  return names;
}

std::uint32_t readMenuMask(const XMLNode& node, const wchar_t* child, std::uint32_t fallback) {
  const XMLNode* found = node.getChild(child);
  // A child that carries only names and no ID_MASK yields the fallback too, not 0.
  const XMLAttribute* mask = found ? found->getAttribute(L"ID_MASK") : nullptr;
  return mask ? mask->getUInt() : fallback;
}

GUILabel* menuLabelOf(GUIWindow* window) {
  if (auto* label = dynamic_cast<GUILabel*>(window)) {
    return label;
  }
  if (auto* button = dynamic_cast<GUIButton*>(window)) {
    return button->getLabel();
  }
  return nullptr;
}

}  // namespace Zelvo
