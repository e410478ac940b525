#include "scene/objects/RenderPassPermutation.h"

#include <array>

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

}  // namespace Zelvo
