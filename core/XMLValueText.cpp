#include "core/XMLValueText.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include <platform/crt/NumberText.h>

namespace Zelvo {

bool valueTextBool(std::wstring_view text) {
  return platform::crt::parseInt32(text) != 0;
}

float valueTextFloat(std::wstring_view text) {
  const double number = platform::crt::parseDouble(text);
  // Narrowing a double beyond the float range is undefined behaviour.
  if (std::fabs(number) > FLT_MAX) {
    const float infinity = std::numeric_limits<float>::infinity();
    return number > 0 ? infinity : -infinity;
  }
  return static_cast<float>(number);
}

}  // namespace Zelvo
