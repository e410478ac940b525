/*
 * Maps between axis numbers, their names and the part of a value each one reads.
 */
#include "input/ZelvoAchse.h"

#include <array>

namespace Zelvo {

namespace {

// Indexed by ZelvoAchse value, so the order must follow the enum.
constexpr std::array<const wchar_t*, kAchseCount> kNames = {
    L"X-", L"X+",  L"X",   L"Y-", L"Y+",  L"Y",   L"Z-", L"Z+", L"Z",  L"X2-", L"X2+",
    L"X2", L"Y2-", L"Y2+", L"Y2", L"Z2-", L"Z2+", L"Z2", L"W-", L"W+", L"W",
};

}  // namespace

float achsePart(float value, ZelvoAchse axis) {
  // Axis 4 (Y+) leaves remainder 1: 0.5 stays 0.5, and -0.5 becomes 0.
  switch (axis % 3) {
    case 0:
      return value < 0.0f ? value : 0.0f;
    case 1:
      return value > 0.0f ? value : 0.0f;
    default:
      return value;
  }
}

bool achseFromName(const std::wstring& name, ZelvoAchse& out) {
  for (int i = 0; i < kAchseCount; ++i) {
    if (name == kNames[i]) {
      out = static_cast<ZelvoAchse>(i);
      return true;
    }
  }
  return false;
}

}  // namespace Zelvo
