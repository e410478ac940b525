#pragma once
// The node values the water and sky kinds read alike: colours written as
// hexadecimal AARRGGBB and short blank-separated lists of floats. A key that
// is missing leaves the values as they are.

#include <cstddef>
#include <string>

namespace Zelvo {

class XMLNode;

// Red, green, blue and alpha in [0, 1] from "AARRGGBB"; a text that is no
// number reads as 0 (transparent black).
bool readHexColor(const XMLNode& node, const std::wstring& key, float (&rgba)[4]);
// Up to `count` floats in list order; items the list lacks keep their value.
bool readFloatList(const XMLNode& node, const std::wstring& key, float* values, std::size_t count);

}  // namespace Zelvo
