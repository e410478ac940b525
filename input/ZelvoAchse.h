#pragma once
// The input axes the axis signals carry. Each physical axis has three values
// in a row: its negative part, its positive part and its signed value. Mouse
// movement uses X and Y, the wheel W; controllers use X to Z2.

#include <string>

namespace Zelvo {

// Int-based, so that any number read from elsewhere is a value the checks can
// refuse.
enum ZelvoAchse : int {
  ACHSE_X_NEG = 0,
  ACHSE_X_POS = 1,
  ACHSE_X = 2,
  ACHSE_Y_NEG = 3,
  ACHSE_Y_POS = 4,
  ACHSE_Y = 5,
  ACHSE_Z_NEG = 6,
  ACHSE_Z_POS = 7,
  ACHSE_Z = 8,
  ACHSE_X2_NEG = 9,
  ACHSE_X2_POS = 10,
  ACHSE_X2 = 11,
  ACHSE_Y2_NEG = 12,
  ACHSE_Y2_POS = 13,
  ACHSE_Y2 = 14,
  ACHSE_Z2_NEG = 15,
  ACHSE_Z2_POS = 16,
  ACHSE_Z2 = 17,
  ACHSE_W_NEG = 18,
  ACHSE_W_POS = 19,
  ACHSE_W = 20,
};

inline constexpr int kAchseCount = 21;

// The three axis values of a physical axis (0 X ... 6 W).
inline ZelvoAchse negativeAchse(int physical) {
  return static_cast<ZelvoAchse>(physical * 3);
}
inline ZelvoAchse positiveAchse(int physical) {
  return static_cast<ZelvoAchse>(physical * 3 + 1);
}
inline ZelvoAchse signedAchse(int physical) {
  return static_cast<ZelvoAchse>(physical * 3 + 2);
}

// What `axis` reads of a physical axis whose value is `value`: the value
// below 0 for a negative part, above 0 for a positive part, the value itself
// for the signed axis.
float achsePart(float value, ZelvoAchse axis);

// The axis a layout file names ("X-", "W+", "Z2" ...); false for another text.
bool achseFromName(const std::wstring& name, ZelvoAchse& out);

}  // namespace Zelvo
