#pragma once
// A scene object with a water surface. The water pass draws its
// reflection, refraction and depth images around this plane.

#include <render3d/BaseObjekt.h>

namespace Zelvo {

class WaterObjekt : public BaseObjekt {
 public:
  using BaseObjekt::BaseObjekt;

  // The surface, facing up (a, b, c, d with a x + b y + c z + d = 0).
  virtual D3DXPLANE getWaterPlane() const = 0;
  // The same plane facing down.
  virtual D3DXPLANE getReversedWaterPlane() const = 0;
  // How deep the refraction image shows the ground below the surface.
  virtual float getMaxRefractDepth() const = 0;
};

}  // namespace Zelvo
