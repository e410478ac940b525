#pragma once
// A mirroring plane: a water surface that only reflects. The reflection
// pass draws its reflection image about getWaterPlane. The water side is a
// virtual base, so that a kind of water that also mirrors has one.

#include <render3d/view/WaterSurface.h>

namespace Zelvo {

class MirrorSurface : public virtual WaterSurface {};

}  // namespace Zelvo
