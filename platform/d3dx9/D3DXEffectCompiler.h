#pragma once
// The steps of compiling an effect source, shared by the compiler object
// (D3DXCreateEffectCompiler) and D3DXCreateEffect: preprocessing and
// reading the declarations, then resolving what they refer to.

#include <string>
#include <string_view>

#include <platform/d3dx9/D3DXEffect.h>
#include <platform/d3dx9/EffectDeclarations.h>

namespace platform::d3dx9 {

bool parseEffect(std::string_view source, const D3DXMACRO* macros, ID3DXInclude* include,
                 EffectSource& out, std::string& messages);
bool completeEffect(EffectSource source, EffectDescription& out, std::string& messages);

// *out becomes a buffer with the messages, or null when there are none.
void handOutMessages(const std::string& messages, ID3DXBuffer** out);

}  // namespace platform::d3dx9
