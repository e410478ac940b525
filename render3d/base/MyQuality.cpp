/*
 * Translates and lowers quality levels and holds the process-wide one, whose changes are announced
 * by a signal.
 */
#include "render3d/base/MyQuality.h"

namespace Zelvo {

namespace {

MyQuality& currentQualityValue() {
  static MyQuality value = MyQuality::HIGH;
  return value;
}

}  // namespace

MyQuality qualityFromWord(const std::wstring& word) {
  if (word == L"HIGH") {
    return MyQuality::HIGH;
  }
  if (word == L"MEDIUM") {
    return MyQuality::MED;
  }
  if (word == L"NONE") {
    return MyQuality::OFF;
  }
  return MyQuality::LOW;
}

MyQuality lowerQuality(MyQuality quality) {
  switch (quality) {
    case MyQuality::HIGH:
      return MyQuality::MED;
    case MyQuality::MED:
      return MyQuality::LOW;
    // LOW, OFF and any other value, such as kNoQuality, end at OFF.
    default:
      return MyQuality::OFF;
  }
}

MyQuality getCurrentQuality() {
  return currentQualityValue();
}

void setCurrentQuality(const MyQuality& quality) {
  const MyQuality previous = currentQualityValue();
  if (previous == quality) {
    return;
  }
  // Stored before the signal, so a listener calling getCurrentQuality sees the new level.
  currentQualityValue() = quality;
  currentQualityChanged().emit(quality, previous);
}

sigslot::signal2<const MyQuality&, const MyQuality&>& currentQualityChanged() {
  // Created on first use and never deleted, so it stays usable while other statics are destroyed
  // at exit.
  static auto* signal = new sigslot::signal2<const MyQuality&, const MyQuality&>;
  return *signal;
}

}  // namespace Zelvo
