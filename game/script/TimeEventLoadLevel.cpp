/*
 * Works out a level number and asks the level host to load it; without a host nothing is loaded
 * and the answer is still true.
 */
#include "game/script/TimeEventLoadLevel.h"

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <game/script/LevelHost.h>

namespace TimeManagement {

TimeEventLoadLevel::TimeEventLoadLevel(const Zelvo::XMLNode& node) : TimeEvent(node) {
  readAttribute(node, L"LEVEL", level_);
  readAttribute(node, L"EXTRACT", extract_);
}

bool TimeEventLoadLevel::execute(const TimeEventParams& params) {
  // Computed before loading, because the names come from targets of the level about to be cleared.
  const std::uint32_t number = levelNumber(params);
  if (LevelHost* host = LevelHost::getInstance()) {
    host->loadLevel(number);
  }
  return true;
}

std::uint32_t TimeEventLoadLevel::levelNumber(const TimeEventParams& params) const {
  if (!extract_) {
    return level_;
  }
  std::uint64_t number = 0;
  bool anyDigit = false;
  for (const wchar_t c : joinTargetNames(params)) {
    if (c < L'0' || c > L'9') {
      continue;
    }
    anyDigit = true;
    number = number * 10 + static_cast<std::uint64_t>(c - L'0');
    // Tested after every digit, so the 64-bit number cannot overflow however many digits follow.
    if (number > 0xFFFFFFFFu) {
      return level_;
    }
  }
  return anyDigit ? static_cast<std::uint32_t>(number) : level_;
}

}  // namespace TimeManagement
