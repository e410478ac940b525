#pragma once
// Pixel formats as they are written in data and configuration files: the
// name with the "D3DFMT_" prefix ("D3DFMT_X8R8G8B8"). Reading also takes the
// bare name ("X8R8G8B8") and, for formats without a name here, the number.

#include <string>

#include <platform/d3d9/D3D9Formats.h>

namespace Zelvo {

// Exact, case-sensitive match with a known name, with or without the
// prefix; otherwise the text's leading decimal number (0 when it has none).
D3DFORMAT getFormatFromString(const std::wstring& text);

// "D3DFMT_" and the name; "D3DFMT_UNKNOWN" for a format without a name.
std::wstring getFormatString(D3DFORMAT format);

}  // namespace Zelvo
