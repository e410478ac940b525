/*
 * Carries one table line between memory and its XML node. Both constructors pass the score through
 * storableScore, so score_ is finite from the start and save can write it as it is.
 */
#include "game/app/HighscoreEintrag.h"

#include <cfloat>
#include <cmath>

#include <core/XMLNode.h>
#include <game/app/AttributesHeld.h>
#include <game/app/StorableName.h>

namespace TimeManagement {

namespace {

// "nan" and "inf" read back as 0, and a table sorted by a score that
// compares with nothing has no order at all.
float storableScore(float score) {
  if (std::isnan(score)) {
    return 0.0f;
  }
  if (std::isinf(score)) {
    return score > 0 ? FLT_MAX : -FLT_MAX;
  }
  return score;
}

constexpr wchar_t kEintragName[] = L"NAME";
constexpr wchar_t kEintragScore[] = L"WERT";

// A missing node or attribute counts as a score of 0 rather than an error.
float scoreOf(const Zelvo::XMLNode* node) {
  const Zelvo::XMLAttribute* score = node ? node->getAttribute(kEintragScore) : nullptr;
  return score ? score->getFloat() : 0.0f;
}

}  // namespace

HighscoreEintrag::HighscoreEintrag(const std::wstring& name, const float& score)
    : Zelvo::NamedObject(name), score_(storableScore(score)) {}

HighscoreEintrag::HighscoreEintrag(const Zelvo::XMLNode* node)
    : Zelvo::NamedObject(node), score_(storableScore(scoreOf(node))) {}

void HighscoreEintrag::save(Zelvo::XMLNode* node) {
  if (!node) {
    return;
  }
  // The name is made storable only here; the object itself keeps the name it has.
  node->addAttribute(new Zelvo::XMLAttribute(kEintragName, storableName(getName())));
  node->addAttribute(new Zelvo::XMLAttribute(kEintragScore, score_));
}

bool HighscoreEintrag::readsWhole(const Zelvo::XMLNode& node) {
  // Stricter than the constructor, which accepts a missing score: here both attributes must be
  // present, and extra attributes, children or properties make the answer false.
  return node.getAttribute(kEintragName) && node.getAttribute(kEintragScore) &&
         holdsOnly(node, {kEintragName, kEintragScore}) && node.countChildren(L"") == 0 &&
         node.countProperties() == 0;
}

}  // namespace TimeManagement
