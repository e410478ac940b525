#pragma once
// The blank-separated items of one attribute of a level-file node, as texts
// (core's readNumberList reads them as numbers).

#include <string>
#include <vector>

namespace Zelvo {
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

// Empty when the attribute is missing.
std::vector<std::wstring> attributeWords(const Zelvo::XMLNode& node, const std::wstring& key);

}  // namespace TimeManagement
