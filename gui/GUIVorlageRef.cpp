/*
 * Turns an attribute value into a template name and a bit mask of aspects by folding the words
 * after the name, left to right, over a small table.
 */
#include "gui/GUIVorlageRef.h"

#include <gui/GUIWords.h>

namespace Zelvo {
namespace {

struct AspectWord {
  const wchar_t* word;
  std::int32_t bit;
};
constexpr AspectWord kAspectWords[] = {
    {L"POSITION", GUIVorlageAspect::kPosition},
    {L"SIZE", GUIVorlageAspect::kSize},
    {L"TEXTURES", GUIVorlageAspect::kTextures},
    {L"TIMES", GUIVorlageAspect::kTimes},
    {L"COLORS", GUIVorlageAspect::kColors},
    {L"TEXTIDS", GUIVorlageAspect::kTextIds},
    {L"OPTIONS", GUIVorlageAspect::kOptions},
    {L"ANIMATION_GOALS", GUIVorlageAspect::kAnimationGoals},
    {L"FONTSTYLES", GUIVorlageAspect::kFontStyles},
    {L"DRAWTYPES", GUIVorlageAspect::kDrawTypes},
};

std::int32_t bitOf(const std::wstring& word) {
  for (const AspectWord& entry : kAspectWords) {
    if (word == entry.word) {
      return entry.bit;
    }
  }
  // Zero leaves the mask alone in both uses, since OR with 0 and AND with ~0 change nothing.
  return 0;
}

}  // namespace

std::int32_t parseVorlageMask(const std::vector<std::wstring>& words, std::size_t start) {
  // "POSITION ALL !SIZE" runs 1, -1, -3: everything but the size bit. ALL is not in the table, so
  // "!ALL" clears nothing.
  std::int32_t mask = 0;
  for (std::size_t i = start; i < words.size(); ++i) {
    const std::wstring& word = words[i];
    if (word == L"ALL") {
      mask = GUIVorlageAspect::kAll;
    } else if (!word.empty() && word[0] == L'!') {
      mask &= ~bitOf(word.substr(1));
    } else {
      mask |= bitOf(word);
    }
  }
  return mask;
}

GUIVorlageRef::GUIVorlageRef(const std::wstring& value) {
  const std::vector<std::wstring> words = splitWords(value);
  if (words.empty()) {
    return;
  }
  name = words[0];
  mask = parseVorlageMask(words, 1);
}

}  // namespace Zelvo
