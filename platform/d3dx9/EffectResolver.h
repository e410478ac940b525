#pragma once
// The second step of compiling an effect: every name a pass or sampler
// refers to must be a parameter of the right kind and every shader
// function must be defined; then each pass learns which parameters its
// vertex and pixel shader reach: those its function's body names, through
// the functions it calls, and those named in the call's arguments, plus the
// textures of the samplers reached. Names are matched as written, so a
// local variable named like a parameter counts as a use.

#include <string>

#include <platform/d3dx9/EffectDeclarations.h>

namespace platform::d3dx9 {

// False on the first error, appended to `messages`.
bool resolveEffect(EffectSource& source, std::string& messages);

}  // namespace platform::d3dx9
