#pragma once
// The permutation of an object's effect bundle that draws it in a pass of a
// given technique: "Render", "RenderDepth", ... A shadow pass picks its
// permutation by the shadow quality.

#include <cstdint>
#include <vector>

namespace Zelvo {

// Null for a technique number outside 0 to 11.
const wchar_t* renderPassPermutation(std::int32_t passType, std::int32_t shadowQuality);

// Every permutation name renderPassPermutation gives, each once.
const std::vector<const wchar_t*>& renderPassPermutations();

}  // namespace Zelvo
