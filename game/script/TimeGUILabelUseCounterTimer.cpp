/*
 * Formats counter values as clock parts instead of plain numbers. refresh() takes the four numbers
 * of the base class, skips the filler ones, and lets split() append the parts of each to one list,
 * which then fills the format text.
 */
#include "game/script/TimeGUILabelUseCounterTimer.h"

#include <cmath>
#include <cstdint>

#include <core/Text.h>
#include <core/XMLNodeReading.h>
#include <gui/GUILabel.h>

namespace TimeManagement {

namespace {

constexpr std::size_t kMaxParts = 4;

// Whole seconds as an unsigned 32-bit count: truncated toward zero, a
// negative count wrapped as the game has always shown it; what no 64-bit
// integer holds (NaN, infinities) counts as 0.
std::uint32_t wholeSeconds(float seconds) {
  // Lies just below 2^63 (about 9.223e18), so the cast to a signed 64-bit integer stays defined.
  constexpr float kLimit = 9.2e18f;
  if (!(std::fabs(seconds) < kLimit)) {
    return 0;
  }
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(seconds));
}

}  // namespace

TimeGUILabelUseCounterTimer::TimeGUILabelUseCounterTimer(const Zelvo::XMLNode& node)
    : TimeGUILabelUseCounter(node) {
  readAttribute(node, L"HOURS", hours_);
  readAttribute(node, L"MINUTES", minutes_);
  readAttribute(node, L"SECONDS", seconds_);
  readAttribute(node, L"MILLI", milli_);
}

void TimeGUILabelUseCounterTimer::refresh() {
  Zelvo::GUILabel* label = targetLabel();
  const Zelvo::Text* format = label ? formatText(*label) : nullptr;
  if (!format) {
    return;
  }
  const std::array<float, 4> a = arguments(values());
  std::vector<double> parts;
  for (std::size_t k = 0; k < a.size(); ++k) {
    // Without this test each unused slot would add a zero time to the list.
    if (hasArgument(k)) {
      split(a[k], parts);
    }
  }
  // With minutes and seconds shown, two values give four parts and fit, while three give six and
  // leave the label as it was.
  if (parts.empty() || parts.size() > kMaxParts) {
    return;
  }
  const std::vector<platform::crt::FormatArg> args(parts.begin(), parts.end());
  label->setText(format->formatList(args));
}

void TimeGUILabelUseCounterTimer::split(float seconds, std::vector<double>& parts) const {
  // With hours and seconds on, 3725.5 gives whole = 3725 and the parts 1, 2 and 5; the minutes
  // come in because they lie between the two.
  const std::uint32_t whole = wholeSeconds(seconds);
  if (hours_) {
    parts.push_back(whole / 3600);
  }
  if (minutes_ || (hours_ && (seconds_ || milli_))) {
    parts.push_back(whole / 60 % 60);
  }
  if (seconds_ || (milli_ && hours_)) {
    parts.push_back(whole % 60);
  }
  if (milli_) {
    // Taken from the unrounded value, so 3725.5 gives 50; fmod keeps the sign, so -1.5 gives -50.
    parts.push_back(std::fmod(static_cast<double>(seconds), 1.0) * 100.0);
  }
}

}  // namespace TimeManagement
