#pragma once
// Reading the blank-separated float lists of parameter nodes.

#include <string>

namespace Zelvo {

class XMLNode;

// Sets out[0..] from the items of attribute `key`, at most `capacity` of
// them; the rest of `out` stays. Answers the number of items set.
unsigned int readFloatList(const XMLNode& node, const std::wstring& key, float* out,
                           unsigned int capacity);

}  // namespace Zelvo
