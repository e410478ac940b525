/*
 * Feeds the formula's result to a progress bar, and does nothing when the bound window is missing
 * or of another kind.
 */
#include "game/script/TimeGUIProgressUseCounter.h"

#include <core/XMLNodeReading.h>
#include <gui/GUIProgressBar.h>

namespace TimeManagement {

TimeGUIProgressUseCounter::TimeGUIProgressUseCounter(const Zelvo::XMLNode& node)
    : TimeGUILabelUseCounter(node) {
  readAttribute(node, L"PERCENT", percent_);
}

void TimeGUIProgressUseCounter::refresh() {
  auto* bar = dynamic_cast<Zelvo::GUIProgressBar*>(getWindow());
  if (!bar) {
    return;
  }
  const auto value = static_cast<float>(termValue(values()));
  // A formula "VAR0 / VAR1" with 30 and 120 passes 0.25 here.
  if (percent_) {
    bar->setRatio(value);
  } else {
    bar->setValue(value);
  }
}

}  // namespace TimeManagement
