#pragma once
// The quality levels of the 3D pipeline: how large the shadow maps, water
// images and other targets of the passes are made, and which techniques the
// scene objects choose. The process keeps one current level, which the
// shadow quality setting moves, and tells listeners when it changes.

#include <cstdint>
#include <string>

#include <core/sigslot.h>

namespace Zelvo {

enum class MyQuality : std::int32_t { OFF = 0, LOW = 1, MED = 2, HIGH = 3 };

// A value that is none of the four levels: the first setting after it
// always counts as a change.
inline constexpr MyQuality kNoQuality = static_cast<MyQuality>(4);

// The words of the render-pass file: "HIGH", "MEDIUM", "NONE" (exact case);
// every other word is LOW.
MyQuality qualityFromWord(const std::wstring& word);

// One level down; OFF stays OFF.
MyQuality lowerQuality(MyQuality quality);

// The process-wide level, HIGH at start.
MyQuality getCurrentQuality();
// Stores the level and, when it changed, emits currentQualityChanged with
// the new level and the previous one.
void setCurrentQuality(const MyQuality& quality);
sigslot::signal2<const MyQuality&, const MyQuality&>& currentQualityChanged();

}  // namespace Zelvo
