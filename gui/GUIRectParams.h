#pragma once
// One value pair of a window's placement: along each axis a part relative to
// the parent's extent (width for X, height for Y) plus a part in pixels.
// Positions, sizes, aspect rules and size limits are all made of it.

#include <core/XMLNode.h>

namespace Zelvo {

struct GUIRectParams {
  GUIRectParams() = default;
  GUIRectParams(float relativeX, float relativeY, float offsetX, float offsetY)
      : relX(relativeX), relY(relativeY), offX(offsetX), offY(offsetY) {}

  GUIRectParams operator+(const GUIRectParams& other) const;
  GUIRectParams operator-(const GUIRectParams& other) const;
  GUIRectParams operator*(float factor) const;
  bool operator==(const GUIRectParams& other) const = default;

  // Starts from zero and reads "X_REL", "Y_REL", "X_OFF", "Y_OFF". A value of
  // one number is that number; "a b" is the fraction a / b, so that thirds
  // can be written exactly ("1 3"). A value that is no finite number (a zero
  // divisor) is logged and read as 0.
  void load(const XMLNode& node);

  float relX = 0.0f;
  float relY = 0.0f;
  float offX = 0.0f;
  float offY = 0.0f;
};

}  // namespace Zelvo
