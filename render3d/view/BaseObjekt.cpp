/*
 * Defines the statics shared by scene objects and measures an object's squared distance from the
 * given view point, else from the camera, else from the world origin.
 */
#include "render3d/view/BaseObjekt.h"

#include <render3d/view/Camera.h>

namespace Zelvo {

const void* BaseObjekt::lastDeclaration = nullptr;
TextureCube* BaseObjekt::skyTexture = nullptr;
TextureCube* BaseObjekt::backgroundTexture = nullptr;
TextureCube* BaseObjekt::environmentTexture = nullptr;

void BaseObjekt::updateCameraDistance(const Camera* camera, const D3DXVECTOR3* viewPoint) {
  D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
  if (viewPoint) {
    eye = *viewPoint;
  } else if (camera) {
    camera->getViewPosition(eye);
  }
  const D3DXVECTOR3 offset = getPosition() - eye;
  // No square root is taken: an offset of (3, 4, 0) is stored as 25.
  cameraDistance = static_cast<double>(D3DXVec3LengthSq(&offset));
}

}  // namespace Zelvo
