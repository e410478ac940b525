#pragma once
// The words texture definition files use for usage flags, memory pools and
// scaling filters. Pixel formats have their own names (FormatNames.h).
// Every lookup is exact and case-sensitive; an unknown word answers false so
// that the reader keeps its default.

#include <string>

#include <platform/d3d9/D3D9Types.h>

namespace Zelvo {

// "RENDERTARGET", "DEPTHSTENCIL", "DYNAMIC", "AUTOGENMIPMAP".
bool getUsageFromString(const std::wstring& name, DWORD& usage);
// "DEFAULT", "MANAGED", "SYSTEMMEM", "SCRATCH".
bool getPoolFromString(const std::wstring& name, D3DPOOL& pool);
// "NONE", "POINT", "LINEAR", "TRIANGLE", "BOX": the filter kinds 1 to 5.
bool getFilterFromString(const std::wstring& name, DWORD& filter);

}  // namespace Zelvo
