#pragma once
// Small readers shared by the menu classes: the name lists and masks of
// menu-file nodes, and the label a window shows its text in.

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {

class GUILabel;
class GUIWindow;
class XMLNode;

// The free texts of the first child `child` of `node`, one name each;
// empty when there is no such child.
std::vector<std::wstring> readMenuNames(const XMLNode& node, const wchar_t* child);
// The attribute "ID_MASK" of the first child `child`, or `fallback` when
// the child or the attribute is missing.
std::uint32_t readMenuMask(const XMLNode& node, const wchar_t* child, std::uint32_t fallback);
// The label itself, a button's label, else null (also for null).
GUILabel* menuLabelOf(GUIWindow* window);

}  // namespace Zelvo
