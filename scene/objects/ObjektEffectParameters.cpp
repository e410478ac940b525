#include "scene/objects/ObjektEffectParameters.h"

#include <limits>

#include <graphics/TextureCube.h>
#include <render3d/view/Camera.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

ObjektWorldMatrices objektWorldMatrices(const D3DXMATRIX& world, const Camera& camera) {
  ObjektWorldMatrices m;
  m.world = world;
  D3DXMatrixMultiply(&m.worldView, &world, &camera.getViewMatrix());
  D3DXMatrixMultiply(&m.worldViewProjection, &m.worldView, &camera.getProjectionMatrix());
  if (!D3DXMatrixInverse(&m.inverse, nullptr, &world)) {
    D3DXMatrixIdentity(&m.inverse);
  }
  return m;
}

void setObjektWorldMatrices(ID3DXEffect& effect, const ObjektWorldMatrices& matrices) {
  effect.SetMatrix("g_World", &matrices.world);
  effect.SetMatrix("g_WorldView", &matrices.worldView);
  effect.SetMatrixTranspose("g_WorldTransposeInv", &matrices.inverse);
  effect.SetMatrix("g_WorldViewProjection", &matrices.worldViewProjection);
}

void setObjektWorldMatrices(ID3DXEffect& effect, const D3DXMATRIX& world, const Camera& camera) {
  setObjektWorldMatrices(effect, objektWorldMatrices(world, camera));
}

void setObjektFading(ID3DXEffect& effect, const SceneObjekt& object) {
  const float far = std::numeric_limits<float>::max();
  const float* distances = object.getFarDist();
  const D3DXVECTOR4 fading = object.isFarDistEnabled() ? D3DXVECTOR4(distances[0], distances[1],
                                                                     distances[2], distances[3])
                                                       : D3DXVECTOR4(0.0f, 0.0f, far, far);
  effect.SetVector("g_fardist", &fading);
}

bool bindObjektCubeMap(ID3DXEffect& effect, const SceneObjekt& object) {
  TextureCube* cube = object.usesStandardEnvironment() ? BaseObjekt::getEnvironmentTexture()
                                                       : object.getSkyTexture();
  if (cube || object.usesStandardEnvironment()) {
    effect.SetTexture("g_CubeMap", cube ? cube->getD3DBaseTexture() : nullptr);
  }
  return cube != nullptr;
}

}  // namespace Zelvo
