#pragma once
// Templates ("VORLAGEN") are ordinary windows whose aspects other windows
// take over. Which aspects pass is a mask of words: the template limits what
// it gives ("IS_VORLAGE_FOR"), the taking window what it asks for (the
// words after the template's name in "VORLAGE_PRE" and "VORLAGE_POST").

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {

namespace GUIVorlageAspect {
inline constexpr std::int32_t kPosition = 1;
inline constexpr std::int32_t kSize = 2;
inline constexpr std::int32_t kTextures = 4;
inline constexpr std::int32_t kTimes = 8;
inline constexpr std::int32_t kColors = 16;
inline constexpr std::int32_t kTextIds = 32;
inline constexpr std::int32_t kOptions = 64;
inline constexpr std::int32_t kAnimationGoals = 128;
inline constexpr std::int32_t kFontStyles = 256;
inline constexpr std::int32_t kDrawTypes = 512;
inline constexpr std::int32_t kAll = -1;
}  // namespace GUIVorlageAspect

// The mask of words[start...], from 0, left to right: "ALL" sets every bit
// (dropping what came before), an aspect word ORs its bit, the same word
// with a leading "!" clears it; other words are skipped.
std::int32_t parseVorlageMask(const std::vector<std::wstring>& words, std::size_t start);

// A template reference: the template's name and the aspects asked for. A
// name without words asks for nothing.
struct GUIVorlageRef {
  GUIVorlageRef() = default;
  // From an attribute value: the first word is the name, the rest the mask.
  explicit GUIVorlageRef(const std::wstring& value);

  std::wstring name;
  std::int32_t mask = 0;
};

}  // namespace Zelvo
