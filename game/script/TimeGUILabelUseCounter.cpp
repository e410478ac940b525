/*
 * Collects counter values, lets formulas replace some of them, and writes the four resulting
 * numbers through a format text into the window's label. values(), arguments() and formatText()
 * are separate steps so that derived kinds can reuse them with their own refresh(). Counters are
 * read afresh each time, and nothing is cached between refreshes.
 */
#include "game/script/TimeGUILabelUseCounter.h"

#include <core/Text.h>
#include <core/TextManager.h>
#include <core/XMLNodeReading.h>
#include <core/ZelvoEngine.h>
#include <gui/GUILabel.h>

namespace TimeManagement {

TimeGUILabelUseCounter::TimeGUILabelUseCounter(const Zelvo::XMLNode& node) : TimeGUI(node) {
  for (const Zelvo::XMLNode& binding : childrenNamed(node, L"COUNTER")) {
    bindings_.emplace_back(binding);
  }
  std::wstring text;
  if (readAttribute(node, L"TEXT_ID", text)) {
    textId_ = text;
  }
  for (std::size_t k = 0; k < terms_.size(); ++k) {
    // Attribute names count from 1 and slots from 0, so "TERM1" fills slot 0. A slot without an
    // attribute stays null.
    if (readAttribute(node, L"TERM" + std::to_wstring(k + 1), text)) {
      terms_[k] = Zelvo::Retained<Subterm>::adopt(Subterm::tokenize(text));
    }
  }
}

void TimeGUILabelUseCounter::refresh() {
  Zelvo::GUILabel* label = targetLabel();
  const Zelvo::Text* format = label ? formatText(*label) : nullptr;
  if (!format) {
    return;
  }
  const std::array<float, 4> a = arguments(values());
  // The leading 4 is the count of the numbers that follow, so the two must change together.
  label->setText(format->format(4, static_cast<double>(a[0]), static_cast<double>(a[1]),
                                static_cast<double>(a[2]), static_cast<double>(a[3])));
}

std::vector<float> TimeGUILabelUseCounter::values() const {
  std::vector<float> list;
  list.reserve(bindings_.size());
  for (const TimeGUICounterBinding& binding : bindings_) {
    list.push_back(binding.getValue());
  }
  return list;
}

std::array<float, 4> TimeGUILabelUseCounter::arguments(const std::vector<float>& values) const {
  std::array<float, 4> a{};
  for (std::size_t k = 0; k < a.size(); ++k) {
    // Terms see the untouched counter values, not numbers already replaced here. With counters 42
    // and 7 and "VAR0 * 10" as the second term, the result is 42, 420, 0, 0.
    if (terms_[k]) {
      a[k] = static_cast<float>(terms_[k]->evaluate(values));
    } else if (k < values.size()) {
      a[k] = values[k];
    }
  }
  return a;
}

// Tells a real 0 from the filler zeros of arguments(), which look the same in the array.
bool TimeGUILabelUseCounter::hasArgument(std::size_t k) const {
  return k < bindings_.size() || (k < terms_.size() && terms_[k]);
}

Zelvo::GUILabel* TimeGUILabelUseCounter::targetLabel() const {
  return labelOf(getWindow(), false);
}

const Zelvo::Text* TimeGUILabelUseCounter::formatText(const Zelvo::GUILabel& label) const {
  return Zelvo::ZelvoEngine::getInstance()->getTextManager().getText(textId_ ? *textId_
                                                                             : label.getTextID());
}

}  // namespace TimeManagement
