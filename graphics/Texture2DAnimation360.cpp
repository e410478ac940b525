#include "graphics/Texture2DAnimation360.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <graphics/FrameGrid.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <platform/crt/Format.h>

namespace Zelvo {
namespace {

// A file name is formatted into room for 1023 characters; one that needs
// the whole room or more may have been cut, so it is refused.
constexpr std::size_t kFileNameRoom = 1024;
// A series names at most so many files (36 angles of 10 files are usual):
// each is looked for, so a count from data must not run on for hours.
constexpr std::uint64_t kMostSeriesFiles = 4096;

// The pattern's conversions, if every one is an integer conversion ("%%"
// is text); -1 when any other conversion, or a lone '%', is there.
int integerConversions(std::wstring_view pattern) {
  constexpr std::wstring_view kFlagsWidthsLengths = L"-+ #0123456789.hlI";
  constexpr std::wstring_view kIntegerTypes = L"diuoxX";
  int count = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != L'%') {
      continue;
    }
    if (++i < pattern.size() && pattern[i] == L'%') {
      continue;
    }
    while (i < pattern.size() && kFlagsWidthsLengths.find(pattern[i]) != std::wstring_view::npos) {
      ++i;
    }
    if (i >= pattern.size() || kIntegerTypes.find(pattern[i]) == std::wstring_view::npos) {
      return -1;
    }
    ++count;
  }
  return count;
}

// The angle truncated toward zero for a file name; angles beyond the
// integer range (only nonsense data has them) are held at its ends.
int truncatedAngle(float angle) {
  if (std::isnan(angle)) {
    return 0;
  }
  return static_cast<int>(std::clamp<double>(angle, INT_MIN, INT_MAX));
}

std::wstring fileName(const std::wstring& pattern, int angle, unsigned int number) {
  return platform::crt::formatList(pattern, platform::crt::makeFormatArgs(angle, number),
                                   kFileNameRoom);
}

}  // namespace

Texture2DAnimation360::Texture2DAnimation360(const XMLNode& node,
                                             const AnimationTextureSources& sources)
    : Texture2DAnimation(node, sources) {
  for (const XMLNode& angleSet : childrenNamed(node, L"ANGLE")) {
    readAngleSet(angleSet, sources);
  }
  for (const XMLNode& series : childrenNamed(node, L"LOAD_PARAMS")) {
    readLoadParams(series, sources.device.getContext());
  }
  if (const XMLAttribute* angle = node.getAttribute(L"ANGLE")) {
    setAngle(angle->getFloat());
  }
}

// The base copies the frames shown; choosing a set replaces them. Without
// a set to choose, the copy keeps showing what its source shows.
Texture2DAnimation360::Texture2DAnimation360(const Texture2DAnimation360& other)
    : Texture2DAnimation(other), frameSets_(other.frameSets_) {
  setAngle(other.angle_);
}

Texture2DAnimation360::~Texture2DAnimation360() = default;

Texture2DAnimation360* Texture2DAnimation360::clone() const {
  return new Texture2DAnimation360(*this);
}

void Texture2DAnimation360::setAngle(const float& angle) {
  // fmod rather than adding 360 while negative: a huge angle would never
  // get there. A second fmod catches a tiny negative angle that rounds up
  // to 360 when 360 is added; + 0 turns -0 into 0.
  float a = std::isfinite(angle) ? std::fmod(angle, 360.0f) : 0.0f;
  if (a < 0.0f) {
    a += 360.0f;
  }
  angle_ = std::fmod(a, 360.0f) + 0.0f;
  currentSet_ = -1;
  float nearest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < frameSets_.size(); ++i) {
    const float distance = std::fabs(frameSets_[i].angle - angle_);
    if (distance < nearest) {
      nearest = distance;
      currentSet_ = static_cast<int>(i);
    }
  }
  if (const AnimationFrameSet* set = getCurrentSet()) {
    frames_ = set->frames;
  }
}

const AnimationFrameSet* Texture2DAnimation360::getCurrentSet() const {
  return currentSet_ >= 0 ? &frameSets_[static_cast<std::size_t>(currentSet_)] : nullptr;
}

void Texture2DAnimation360::readAngleSet(const XMLNode& element,
                                         const AnimationTextureSources& sources) {
  AnimationFrameSet set;
  readAttribute(element, L"ANGLE", set.angle);
  for (const XMLNode& frames : childrenNamed(element, L"FRAMES")) {
    readFrames(frames, nullptr, sources, set.frames);
  }
  // Kept even when empty: it can still be the nearest set.
  frameSets_.push_back(std::move(set));
}

void Texture2DAnimation360::readLoadParams(const XMLNode& element, const TextureContext& context) {
  const XMLAttribute* file = element.getAttribute(L"FILE");
  const std::wstring pattern = file ? file->getValue() : std::wstring();
  if (!acceptsPattern(pattern)) {
    return;
  }
  const XMLAttribute* start = element.getAttribute(L"START_ANGLE");
  const XMLAttribute* step = element.getAttribute(L"INC_ANGLE");
  const XMLAttribute* angles = element.getAttribute(L"ANZ_ANGLES");
  const XMLAttribute* files = element.getAttribute(L"ANZ_FRAMES");
  const float startAngle = start ? start->getFloat() : 0.0f;
  const float angleStep = step ? step->getFloat() : 10.0f;
  const unsigned int angleCount = angles ? angles->getUInt() : 36;
  const unsigned int fileCount = files ? files->getUInt() : 10;
  if (std::uint64_t{angleCount} * fileCount > kMostSeriesFiles) {
    logError(L" LOAD_PARAMS: " + std::to_wstring(angleCount) + L" angles of " +
             std::to_wstring(fileCount) + L" files refused: more than " +
             std::to_wstring(kMostSeriesFiles) + L" files");
    return;
  }
  const FrameGrid grid = FrameGrid::read(element.getChild(L"FRAME_PARAMS"), RECT{0, 0, 0, 0});
  for (unsigned int j = 0; j < angleCount; ++j) {
    AnimationFrameSet set;
    set.angle = startAngle + static_cast<float>(j) * angleStep;
    for (unsigned int t = 0; t < fileCount; ++t) {
      const std::wstring name = fileName(pattern, truncatedAngle(set.angle), t);
      if (name.size() >= kFileNameRoom) {
        logError(L" LOAD_PARAMS: file name of 1024 characters or more refused: " +
                 name.substr(0, 64) + L"...");
        continue;
      }
      loadFileFrames(context, name, grid, set);
    }
    if (!set.frames.empty()) {
      frameSets_.push_back(std::move(set));
    }
  }
}

bool Texture2DAnimation360::acceptsPattern(const std::wstring& pattern) const {
  platform::crt::FormatReport report;
  platform::crt::formatList(pattern, platform::crt::makeFormatArgs(0, 0u), kFileNameRoom, &report);
  if (integerConversions(pattern) == 2 && report.wellFormed() && report.unusedArguments == 0) {
    return true;
  }
  logError(L" LOAD_PARAMS: FILE \"" + pattern +
           L"\" refused: the pattern must take exactly two integers");
  return false;
}

// Cut by the grid when it says where its first cell is; otherwise every
// frame shows the whole texture.
void Texture2DAnimation360::loadFileFrames(const TextureContext& context, const std::wstring& name,
                                           const FrameGrid& grid, AnimationFrameSet& set) const {
  // Only the frames keep the texture; no manager does.
  const auto texture = Retained<Texture2D>::adopt(new Texture2D(context));
  if (texture->createFromFileName(name, kNoTextureSizeLimits, TextureFileInfo())) {
    if (grid.startGiven) {
      grid.cut(texture.get(), set.frames);
    } else {
      for (int k = 0; k < grid.count; ++k) {
        set.frames.emplace_back(texture.get(), texture->getRect());
      }
    }
  }
}

}  // namespace Zelvo
