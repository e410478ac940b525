#include "scene/objects/ObjektEffectParameters.h"

#include <limits>

#include <graphics/TextureCube.h>
#include <render3d/view/Camera.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

void setObjektWorldMatrices(ID3DXEffect& effect, const D3DXMATRIX& world, const Camera& camera) {
  D3DXMATRIX worldView;
  D3DXMatrixMultiply(&worldView, &world, &camera.getViewMatrix());
  D3DXMATRIX worldViewProjection;
  D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera.getProjectionMatrix());
  D3DXMATRIX inverse;
  if (!D3DXMatrixInverse(&inverse, nullptr, &world)) {
    D3DXMatrixIdentity(&inverse);
  }
  effect.SetMatrix("g_World", &world);
  effect.SetMatrix("g_WorldView", &worldView);
  effect.SetMatrixTranspose("g_WorldTransposeInv", &inverse);
  effect.SetMatrix("g_WorldViewProjection", &worldViewProjection);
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
