#pragma once
// What the water pass asks of a water object beyond BaseObjekt: the plane
// it draws its reflection, refraction and depth images around. The scene's
// water kinds are objects of the scene and water surfaces at once; the pass
// finds them in its list by asking each object for this side.

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class WaterSurface {
 public:
  WaterSurface() = default;
  WaterSurface(const WaterSurface&) = default;
  WaterSurface& operator=(const WaterSurface&) = default;
  virtual ~WaterSurface() = default;

  // The surface, facing up (a, b, c, d with a x + b y + c z + d = 0).
  virtual D3DXPLANE getWaterPlane() const = 0;
  // The same plane facing down.
  virtual D3DXPLANE getReversedWaterPlane() const = 0;
  // How deep the refraction image shows the ground below the surface.
  virtual float getMaxRefractDepth() const = 0;
};

}  // namespace Zelvo
