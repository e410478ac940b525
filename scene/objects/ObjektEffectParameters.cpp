/*
 * Works out an object's world matrices and hands them, its fade distances and its cube map to an
 * effect. The matrices are computed apart from being set, so a caller can compute them once and
 * set them for several draws, by handles looked up beforehand or by plain names. The inverse is
 * the one part that can be kept between frames, in a WorldInverse that the caller owns.
 */
#include "scene/objects/ObjektEffectParameters.h"

#include <cstring>
#include <limits>

#include <graphics/TextureCube.h>
#include <render3d/view/Camera.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

// Bit for bit the same matrix has bit for bit the same inverse.
const D3DXMATRIX& WorldInverse::of(const D3DXMATRIX& world) {
  // The flag keeps the first call from comparing against a matrix that was never filled. Comparing
  // bytes can at worst cause a needless recalculation, as for 0 and -0.
  if (made_ && std::memcmp(&world_, &world, sizeof(world)) == 0) {
    return inverse_;
  }
  world_ = world;
  made_ = true;
  // D3DXMatrixInverse returns null for a matrix that has no inverse.
  if (!D3DXMatrixInverse(&inverse_, nullptr, &world)) {
    D3DXMatrixIdentity(&inverse_);
  }
  return inverse_;
}

ObjektWorldMatrices objektWorldMatrices(const D3DXMATRIX& world, const Camera& camera,
                                        WorldInverse& inverse) {
  ObjektWorldMatrices m;
  m.world = world;
  // D3DX multiplies for row vectors, so the order is world, view, projection.
  D3DXMatrixMultiply(&m.worldView, &world, &camera.getViewMatrix());
  D3DXMatrixMultiply(&m.worldViewProjection, &m.worldView, &camera.getProjectionMatrix());
  m.inverse = inverse.of(world);
  return m;
}

ObjektWorldHandles objektWorldHandles(ID3DXEffect& effect) {
  // A default-built ObjektWorldHandles holds the parameter names, since D3DX takes a name string
  // where it takes a handle; here they serve as the keys for the lookup.
  const ObjektWorldHandles names;
  return {effect.GetParameterByName(nullptr, names.world),
          effect.GetParameterByName(nullptr, names.worldView),
          effect.GetParameterByName(nullptr, names.worldViewProjection),
          effect.GetParameterByName(nullptr, names.inverse)};
}

void setObjektWorldMatrices(ID3DXEffect& effect, const ObjektWorldHandles& handles,
                            const ObjektWorldMatrices& matrices) {
  effect.SetMatrix(handles.world, &matrices.world);
  effect.SetMatrix(handles.worldView, &matrices.worldView);
  effect.SetMatrixTranspose(handles.inverse, &matrices.inverse);
  effect.SetMatrix(handles.worldViewProjection, &matrices.worldViewProjection);
}

void setObjektWorldMatrices(ID3DXEffect& effect, const D3DXMATRIX& world, const Camera& camera) {
  // A fresh cache on each call, so this overload computes the inverse every time.
  WorldInverse inverse;
  setObjektWorldMatrices(effect, ObjektWorldHandles{}, objektWorldMatrices(world, camera, inverse));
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
  // An object with neither the standard environment nor a sky texture leaves the effect's cube map
  // untouched, and the result is still false.
  if (cube || object.usesStandardEnvironment()) {
    effect.SetTexture("g_CubeMap", cube ? cube->getD3DBaseTexture() : nullptr);
  }
  return cube != nullptr;
}

}  // namespace Zelvo
