#pragma once
// A mirroring plane: a kind of water that only reflects. The reflection
// pass draws its reflection image about getWaterPlane.

#include <render3d/WaterObjekt.h>

namespace Zelvo {

class ReflektionObjekt : public WaterObjekt {
 public:
  using WaterObjekt::WaterObjekt;
};

}  // namespace Zelvo
