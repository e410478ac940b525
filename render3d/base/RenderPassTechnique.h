#pragma once
// The kinds of drawing a render pass asks of the scene objects; the number
// is what BaseObjekt::setRenderPassTechnique receives.

#include <cstdint>
#include <string>

namespace Zelvo {

enum class RenderPassTechnique : std::int32_t {
  T_DIFFUSE = 0,
  T_DEPTH = 1,
  T_DEPTH_LINEAR = 2,
  T_DEPTH_WATER = 3,
  T_SHADOW = 4,
  T_SPECIAL = 5,
  T_NORMAL = 6,
  T_MASK = 7,
  T_SSOA = 8,
  T_DEFERRED_3RT = 9,
  T_DEFERRED_1RT = 10,
  T_DISTANCE = 11,
};

// The technique of the word ("T_DIFFUSE" to "T_DISTANCE", exact case);
// false, leaving `out` alone, for any other word.
bool techniqueFromWord(const std::wstring& word, RenderPassTechnique& out);

}  // namespace Zelvo
