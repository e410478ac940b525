#pragma once
// The scene object that draws the sky with the sun and its clouds; the
// sun-light system drives its cloud values through the day.

#include <render3d/BaseObjekt.h>

namespace Zelvo {

class SunObjekt : public BaseObjekt {
 public:
  using BaseObjekt::BaseObjekt;

  virtual void setCloudColor(float red, float green, float blue, float alpha) = 0;
  virtual void setCloudDensityOffset(float first, float second) = 0;
  virtual void setCloudSpeed(float speed) = 0;
};

}  // namespace Zelvo
