// The deferred renderer's shadows: which lights cast now, drawing their
// casters into the lights' maps, and what a light's draw reads of them.

#include <algorithm>
#include <cmath>
#include <limits>

#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <platform/d3dx9/D3DXRenderToSurface.h>
#include <platform/d3dx9/D3DXTexture.h>
#include <render3d/base/ScopedPerfEvent.h>
#include <render3d/lights/DeferredLight.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/passes/RenderPassCubeMap.h>
#include <render3d/passes/RenderPassPSSMShadowMap.h>
#include <render3d/renderers/DeferredRenderer.h>
#include <render3d/view/Camera.h>
#include <render3d/view/LookAtCamera.h>

namespace Zelvo {

namespace deferred_shadows {
namespace {

// What a map holds before casters are drawn into it: nothing, at any depth.
constexpr D3DCOLOR kClearedShadowMap = 0xFFFFFFFF;
// How far behind the map a surface facing the light may lie, in texels.
constexpr float kShadowBiasTexels = 1.5f;
// A spot light's map sees its cone with this much room, degrees, so that
// the filter's samples at the cone's edge stay inside.
constexpr double kSpotMapMargin = 4.0;
constexpr double kWidestSpotMap = 170.0;
// A spot light's map reaches from this share of its radius to the radius.
constexpr double kSpotMapNear = 0.01;

// The depth row of a world-to-clip matrix: clip z = a w + b, found from
// the column that moves w. False for a projection without perspective.
bool depthRow(const D3DXMATRIX& m, float& a, float& b) {
  int row = 0;
  for (int k = 1; k < 3; ++k) {
    if (std::fabs(m.m[k][3]) > std::fabs(m.m[row][3])) {
      row = k;
    }
  }
  if (m.m[row][3] == 0.0f) {
    return false;
  }
  a = m.m[row][2] / m.m[row][3];
  b = m.m[3][2] - a * m.m[3][3];
  return true;
}

// The size of a map texel per unit of light depth, for a square map of
// `side` texels seen through `m` (its x row over the world's axes).
float texelPerDepth(const D3DXMATRIX& m, int side) {
  const float scale = std::sqrt(m._11 * m._11 + m._21 * m._21 + m._31 * m._31);
  return scale > 0.0f && side > 0 ? 2.0f / (scale * static_cast<float>(side)) : 0.0f;
}

void setVector(ID3DXEffect* fx, const char* name, const D3DXVECTOR4& value) {
  fx->SetVector(name, &value);
}

}  // namespace
}  // namespace deferred_shadows

bool DeferredRenderer::castsShadow(const DeferredLight& light) const {
  const auto quality = static_cast<std::size_t>(getCurrentQuality());
  if (light.shadowType[quality] == DeferredLight::ShadowType::None ||
      light.shadowMapSize[quality] <= 0 || isFadedOut(light) ||
      light.shadowDegradeAt(frameEye) >= DeferredLight::kShadowDegradedAway) {
    return false;
  }
  switch (light.kind) {
    case DeferredLight::Kind::Spot:
      return spotShadowPass != nullptr;
    case DeferredLight::Kind::Directional:
      return directionalShadowPass != nullptr;
    case DeferredLight::Kind::Point:
      return pointShadowPass != nullptr;
    default:
      return false;
  }
}

int DeferredRenderer::drawShadows(const std::vector<DeferredLight*>& lights, Camera& camera) {
  int soft = 0;
  for (DeferredLight* light : lights) {
    soft += drawShadows(light->getChildren(), camera);
    if (!castsShadow(*light)) {
      continue;
    }
    const DeferredLight::ShadowType type =
        light->shadowType[static_cast<std::size_t>(getCurrentQuality())];
    // The pass paces timed shadows from their first drawing on.
    const bool due = type == DeferredLight::ShadowType::Timed
                         ? shadowPassOf(*light)->isDue(frameNumber)
                         : type == DeferredLight::ShadowType::Dynamic;
    if ((due || light->isShadowDirty()) && drawShadow(*light, camera)) {
      light->setShadowDrawn();
    }
    if (hasShadow(*light) && light->canUseSoftShadows) {
      ++soft;
    }
  }
  return soft;
}

RenderPass* DeferredRenderer::shadowPassOf(const DeferredLight& light) const {
  switch (light.kind) {
    case DeferredLight::Kind::Spot:
      return spotShadowPass.get();
    case DeferredLight::Kind::Directional:
      return directionalShadowPass.get();
    case DeferredLight::Kind::Point:
      return pointShadowPass.get();
    default:
      return nullptr;
  }
}

bool DeferredRenderer::hasShadow(DeferredLight& light) const {
  return castsShadow(light) && !light.isShadowDirty() && light.getShadow().hasMaps();
}

bool DeferredRenderer::drawShadow(DeferredLight& light, Camera& camera) {
  const ScopedPerfEvent event(0xFFFF0000, L"DeferredRenderer::drawShadow");
  const int side = light.shadowMapSize[static_cast<std::size_t>(getCurrentQuality())];
  DeferredLightShadow& shadow = light.getShadow();
  if (shadow.wasRefused()) {
    return false;
  }
  switch (light.kind) {
    case DeferredLight::Kind::Spot:
      if (shadow.getSide() != side && !shadow.makeMaps(d3d->getDevice(), 1, side, true)) {
        return false;
      }
      return drawSpotShadow(light);
    case DeferredLight::Kind::Directional: {
      const int splits = std::max(light.pssmLevels, 1);
      if ((shadow.getSide() != side || static_cast<int>(shadow.getMaps().size()) != splits) &&
          !shadow.makeMaps(d3d->getDevice(), splits, side, false)) {
        return false;
      }
      return drawDirectionalShadow(light, camera);
    }
    case DeferredLight::Kind::Point:
      return drawPointShadow(light);
    default:
      return false;
  }
}

bool DeferredRenderer::drawSpotShadow(DeferredLight& light) {
  using namespace deferred_shadows;
  DeferredLightShadow& shadow = light.getShadow();
  DeferredShadowMap& map = shadow.getMaps().front();
  LookAtCamera lightCamera(L"", context);
  D3DXVECTOR3 direction;
  const D3DXVECTOR3 shining = directionOf(light);
  D3DXVec3Normalize(&direction, &shining);
  const D3DXVECTOR3 up = std::fabs(direction.y) > 0.99f ? D3DXVECTOR3(0.0f, 0.0f, 1.0f)
                                                        : D3DXVECTOR3(0.0f, 1.0f, 0.0f);
  lightCamera.setPosition(light.position);
  lightCamera.setLookAt(light.position + direction);
  lightCamera.setUpVector(up);
  lightCamera.setAspectRatio(1.0f);
  lightCamera.setFOV(std::min(static_cast<double>(light.theta) + kSpotMapMargin, kWidestSpotMap),
                     0.0);
  const double reach = std::max(static_cast<double>(light.radius), 1e-3);
  lightCamera.setZNearFar(reach * kSpotMapNear, reach);
  lightCamera.updateMatrices();
  IDirect3DDevice9* device = d3d->getDevice();
  D3DVIEWPORT9 viewport{
      0, 0, static_cast<DWORD>(shadow.getSide()), static_cast<DWORD>(shadow.getSide()), 0.0f, 1.0f};
  device->EndScene();
  const bool begun =
      SUCCEEDED(shadow.getRenderToSurface()->BeginScene(map.surface.get(), &viewport));
  if (begun) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearedShadowMap, 1.0f, 0);
    spotShadowPass->render(&lightCamera);
    shadow.getRenderToSurface()->EndScene(D3DX_FILTER_NONE);
  }
  device->BeginScene();
  D3DXMatrixMultiply(&map.worldToLight, &lightCamera.getViewMatrix(),
                     &lightCamera.getProjectionMatrix());
  map.nearDepth = 0.0f;
  map.farDepth = 0.0f;
  map.drawn = begun;
  return begun;
}

bool DeferredRenderer::drawDirectionalShadow(DeferredLight& light, Camera& camera) {
  using namespace deferred_shadows;
  std::vector<DeferredShadowMap>& maps = light.getShadow().getMaps();
  std::vector<IDirect3DSurface9*> surfaces;
  IDirect3DDevice9* device = d3d->getDevice();
  for (const DeferredShadowMap& map : maps) {
    // Splits the pass leaves undrawn (nothing casts) read as no shadow.
    device->ColorFill(map.surface.get(), nullptr, kClearedShadowMap);
    surfaces.push_back(map.surface.get());
  }
  directionalShadowPass->setLightDirection(directionOf(light));
  directionalShadowPass->setLambda(light.pssmLambda);
  directionalShadowPass->setSplitSurfaces(surfaces, light.getShadow().getSide());
  directionalShadowPass->render(&camera);
  const std::vector<D3DXMATRIX>& matrices = directionalShadowPass->getSplitMatrices();
  const std::vector<float>& distances = directionalShadowPass->getSplitDistances();
  if (matrices.empty() || distances.size() != matrices.size() + 1) {
    return false;
  }
  // The splits the pass drew share the view's depth between them, from 0
  // on; maps beyond the pass's own number of splits stay unused.
  for (std::size_t i = 0; i < maps.size(); ++i) {
    maps[i].drawn = i < matrices.size();
    if (maps[i].drawn) {
      maps[i].worldToLight = matrices[i];
      maps[i].nearDepth = i == 0 ? 0.0f : distances[i];
      maps[i].farDepth =
          i + 1 == matrices.size() ? std::numeric_limits<float>::max() : distances[i + 1];
    }
  }
  return true;
}

bool DeferredRenderer::drawPointShadow(DeferredLight& light) {
  DeferredLightShadow& shadow = light.getShadow();
  const std::int32_t side = pointShadowPass->getFaceSize();
  if (side <= 0) {
    return false;
  }
  if ((shadow.getSide() != side || !shadow.getCube()) &&
      !shadow.makeCube(d3d->getDevice(), static_cast<UINT>(side),
                       pointShadowPass->getFaceFormat())) {
    return false;
  }
  // The faces' projection (a quarter turn wide, the pass's planes).
  const auto zNear = static_cast<float>(pointShadowPass->getZMin());
  const auto zFar = static_cast<float>(pointShadowPass->getZMax());
  const float a = zFar / (zFar - zNear);
  shadow.setCubeDepthRow(a, -zNear * a);
  return pointShadowPass->renderInto(light.position, shadow.getCube());
}

void DeferredRenderer::setShadowInputs(ID3DXEffect* fx, DeferredLight& light,
                                       const DeferredShadowMap* map) {
  using namespace deferred_shadows;
  const DeferredLightShadow& shadow = light.getShadow();
  const bool cube = light.kind == DeferredLight::Kind::Point;
  const bool on = hasShadow(light) && (cube || map);
  D3DXVECTOR4 depth(0.0f, 0.0f, 0.0f, kShadowBiasTexels);
  D3DXVECTOR4 params(0.0f, 1.0f, 0.0f, 0.0f);
  IDirect3DBaseTexture9* texture = nullptr;
  if (on && cube) {
    depth.x = shadow.getCubeDepthA();
    depth.y = shadow.getCubeDepthB();
    depth.z = 2.0f / static_cast<float>(std::max(shadow.getSide(), 1));
    texture = shadow.getCube();
  } else if (on && depthRow(map->worldToLight, depth.x, depth.y)) {
    depth.z = texelPerDepth(map->worldToLight, shadow.getSide());
    fx->SetMatrix("g_DeferredShadowMatrix", &map->worldToLight);
    params.z = map->nearDepth;
    params.w = map->farDepth;
    texture = map->texture.get();
  }
  D3DXVECTOR4 falloff(0.0f, 0.0f, 0.0f, 0.0f);
  if (texture) {
    params.x = light.shadowDensity[0];
    params.y = shadowTapsOf(light);
    falloff.x = light.shadowDensity[1];
    falloff.y = light.shadowDensity[2];
  }
  setVector(fx, "g_DeferredShadowDepth", depth);
  setVector(fx, "g_DeferredShadowParams", params);
  setVector(fx, "g_DeferredShadowFalloff", falloff);
  fx->SetTexture("g_Textur_Deferred_Shadow", texture);
}

}  // namespace Zelvo
