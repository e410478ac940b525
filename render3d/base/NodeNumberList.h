#pragma once
// Numbers written as one blank-separated attribute value ("1 0 0 1"), as
// the render-pass file gives vectors and matrices.

#include <string>
#include <vector>

namespace Zelvo {

class XMLNode;

// The numbers of the node's attribute `key`, in order; empty without it.
std::vector<float> readNumberList(const XMLNode& node, const std::wstring& key);

// The first `count` numbers of the attribute into `out`; false, leaving
// `out` as it was, when the attribute is missing or has fewer.
bool readNumbers(const XMLNode& node, const std::wstring& key, float* out, unsigned count);

}  // namespace Zelvo
