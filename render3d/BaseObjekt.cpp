/*
 * Defines BaseObjekt's shared static pointers and its camera distance.
 */
#include "render3d/BaseObjekt.h"

namespace Zelvo {

const void* BaseObjekt::lastDeclaration = nullptr;
TextureCube* BaseObjekt::skyTexture = nullptr;
TextureCube* BaseObjekt::backgroundTexture = nullptr;
TextureCube* BaseObjekt::environmentTexture = nullptr;

void BaseObjekt::updateCameraDistance(const D3DXVECTOR3& eye) {
  const D3DXVECTOR3 offset = getPosition() - eye;
  // The squared length: an offset of (3, 4, 0) stores 25.
  cameraDistance = static_cast<double>(D3DXVec3LengthSq(&offset));
}

}  // namespace Zelvo
