#pragma once
// The sun light of the 3D scene: its direction (pointing from the scene
// toward the sun), diffuse and ambient colour. The scene graph hands it to
// the objects; the shadow pass places its light camera along the direction.
//
// Holds the light of midnight (from below, black) until it is set; the day
// cycle that moves it belongs here too and is not built yet.

#include <core/sigslot.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class SunLightSystem {
 public:
  SunLightSystem() = default;
  SunLightSystem(const SunLightSystem&) = delete;
  SunLightSystem& operator=(const SunLightSystem&) = delete;

  // The direction is normalised; emits changed.
  void setLight(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse, const D3DXCOLOR& ambient);

  const D3DXVECTOR3& getLightDirection() const { return lightDirection; }
  const D3DXCOLOR& getDiffuseColor() const { return diffuseColor; }
  const D3DXCOLOR& getAmbientColor() const { return ambientColor; }

  sigslot::signal0<> changed;

 private:
  D3DXVECTOR3 lightDirection{0.0f, -1.0f, 0.0f};
  D3DXCOLOR diffuseColor{0.0f, 0.0f, 0.0f, 1.0f};
  D3DXCOLOR ambientColor{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Zelvo
