/*
 * Stores all three values before emitting changed, so listeners that read them back see the new
 * light.
 */
#include "render3d/SunLightSystem.h"

namespace Zelvo {

void SunLightSystem::setLight(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse,
                              const D3DXCOLOR& ambient) {
  D3DXVec3Normalize(&lightDirection, &direction);
  diffuseColor = diffuse;
  ambientColor = ambient;
  changed.emit();
}

}  // namespace Zelvo
