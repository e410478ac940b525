/*
 * Turns a technique's word into its enum value by searching a table of words.
 */
#include "render3d/base/RenderPassTechnique.h"

#include <array>

namespace Zelvo {

bool techniqueFromWord(const std::wstring& word, RenderPassTechnique& out) {
  // The order must match the enum, since the index itself is cast: L"T_SHADOW" at index 4 becomes
  // T_SHADOW = 4.
  static const std::array<const wchar_t*, 12> kTechniqueWords = {
      L"T_DIFFUSE", L"T_DEPTH",        L"T_DEPTH_LINEAR", L"T_DEPTH_WATER",
      L"T_SHADOW",  L"T_SPECIAL",      L"T_NORMAL",       L"T_MASK",
      L"T_SSOA",    L"T_DEFERRED_3RT", L"T_DEFERRED_1RT", L"T_DISTANCE"};
  for (std::size_t i = 0; i < kTechniqueWords.size(); ++i) {
    if (word == kTechniqueWords[i]) {
      out = static_cast<RenderPassTechnique>(i);
      return true;
    }
  }
  return false;
}

}  // namespace Zelvo
