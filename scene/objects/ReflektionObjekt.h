#pragma once
// A mirroring plane: water drawn with "RenderReflection" in the diffuse
// pass at every quality but off, which the reflection pass finds by its
// mirror side. Everything else is the water object's.

#include <render3d/view/MirrorSurface.h>
#include <scene/objects/WaterObjekt.h>

namespace Zelvo {

class ReflektionObjekt : public WaterObjekt, public MirrorSurface {
 public:
  using WaterObjekt::WaterObjekt;
  ReflektionObjekt(const ReflektionObjekt& other) = default;
  ReflektionObjekt& operator=(const ReflektionObjekt&) = delete;

  SceneObjekt* clone() const override { return new ReflektionObjekt(*this); }

 protected:
  const wchar_t* waterPermutation(MyQuality quality) const override;
};

}  // namespace Zelvo
