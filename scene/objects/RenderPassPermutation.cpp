/*
 * Maps a pass type and a shadow quality to the name of an effect permutation, and lists each name
 * that the mapping can give once. The list is built by calling the mapping itself, so the two
 * agree as long as the loops cover its whole range.
 */
#include "scene/objects/RenderPassPermutation.h"

#include <algorithm>
#include <array>
#include <cwchar>

namespace Zelvo {

namespace {

constexpr std::int32_t kRenderPassPermutationShadow = 4;

const wchar_t* renderPassShadowPermutation(std::int32_t shadowQuality) {
  switch (shadowQuality) {
    case 1:
      return L"RenderShadowLOW";
    case 2:
      return L"RenderShadowMED";
    case 3:
      return L"RenderShadowHIGH";
    default:
      return L"Render";
  }
}

}  // namespace

const wchar_t* renderPassPermutation(std::int32_t passType, std::int32_t shadowQuality) {
  // Slot 4 is null because that pass takes its name from the shadow quality; the test below must
  // come before the lookup.
  static constexpr std::array<const wchar_t*, 12> names = {
      L"Render",     L"RenderDepth",          L"RenderDepthLinear",   L"RenderWaterDepth",
      nullptr,       L"Render_Deferred_3Rts", L"RenderNormal",        L"RenderMask",
      L"RenderSSOA", L"Render_Deferred_3Rts", L"Render_Deferred_1Rt", L"RenderDistance"};
  if (passType < 0 || passType >= static_cast<std::int32_t>(names.size())) {
    return nullptr;
  }
  if (passType == kRenderPassPermutationShadow) {
    return renderPassShadowPermutation(shadowQuality);
  }
  return names[static_cast<std::size_t>(passType)];
}

const std::vector<const wchar_t*>& renderPassPermutations() {
  static const std::vector<const wchar_t*> all = [] {
    // This has to match the size of the name table: a larger count would pass null to wcscmp, a
    // smaller one would leave names out.
    constexpr std::int32_t kTechniques = 12;
    // Qualities 0 to 3 reach every case of the shadow switch, 0 standing for its default.
    constexpr std::int32_t kShadowQualities = 4;
    std::vector<const wchar_t*> names;
    for (std::int32_t passType = 0; passType < kTechniques; ++passType) {
      for (std::int32_t quality = 0; quality < kShadowQualities; ++quality) {
        const wchar_t* name = renderPassPermutation(passType, quality);
        const auto same = [name](const wchar_t* other) { return std::wcscmp(name, other) == 0; };
        // The 48 combinations shrink to 13 names, kept in the order in which they first appear.
        if (std::none_of(names.begin(), names.end(), same)) {
          names.push_back(name);
        }
      }
    }
    return names;
  }();
  return all;
}

}  // namespace Zelvo
