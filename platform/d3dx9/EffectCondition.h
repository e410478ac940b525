#pragma once
// The value of an #if or #elif line once `defined` and the macros have been
// replaced: C's integer expressions in 64 bits (wrapping where C would
// overflow), with an identifier that is left counting 0 ("true" 1).

#include <cstdint>
#include <string>
#include <vector>

#include <platform/d3dx9/EffectLexer.h>

namespace platform::d3dx9 {

// False with a message for an empty or malformed expression, a number that
// is not an integer, or a division by zero.
bool evaluateCondition(const std::vector<Token>& tokens, std::int64_t& value, std::string& error);

}  // namespace platform::d3dx9
