#include "scene/objects/SunObjekt.h"

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/PerfTimer.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/Effect.h>
#include <graphics/TextureCube.h>
#include <graphics/TextureManager.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <render3d/scenegraph/SunLightSystem.h>

namespace Zelvo {

namespace {

IDirect3DBaseTexture9* deviceTexture(BaseTexture* texture) {
  return texture ? texture->getD3DBaseTexture() : nullptr;
}

}  // namespace

SunObjekt::SunObjekt(const XMLNode& node, const ObjektContext& context)
    : MeshObjekt(node, context) {
  if (const XMLNode* sunData = node.getChild(L"SUN_DATA")) {
    readSunData(*sunData);
  }
}

void SunObjekt::readSunData(const XMLNode& sunData) {
  readAttribute(sunData, L"SUN_STRENGTH", m_sunStrength);
  bool sun = true;
  if (readAttribute(sunData, L"IS_SUN", sun)) {
    m_skyType = sun ? kSun : kBackground;
  }
  // Present at all, whatever its value, it makes a cloud layer.
  if (sunData.getAttribute(L"IS_CLOUD")) {
    m_skyType = kCloudLayer;
  }
  readAttribute(sunData, L"CLOUD_SPEED", m_cloudSpeed);
  std::wstring name;
  if (readAttribute(sunData, L"CLOUD_TEXTURE", name)) {
    m_cloudTexture.reset(getContext().textures.getTextureCube(name));
  }
  float color[4] = {m_cloudColor[0], m_cloudColor[1], m_cloudColor[2], m_cloudColor[3]};
  if (readHexColor(sunData, L"CLOUD_COLOR", color)) {
    setCloudColor(color[0], color[1], color[2], color[3]);
  }
  readNumbers(sunData, L"CLOUD_DENSITY_OFFSET", m_cloudDensityOffset, IfMissing::Keep);
}

void SunObjekt::setCloudDensityOffset(float first, float second) {
  m_cloudDensityOffset[0] = first;
  m_cloudDensityOffset[1] = second;
}

void SunObjekt::setCloudColor(float red, float green, float blue, float alpha) {
  m_cloudColor[0] = red;
  m_cloudColor[1] = green;
  m_cloudColor[2] = blue;
  m_cloudColor[3] = alpha;
}

void SunObjekt::update(Camera* camera) {
  MeshObjekt::update(camera);
  m_cloudRotation += m_cloudSpeed * static_cast<float>(getContext().clock.getDeltaTime());
}

void SunObjekt::render(Camera* camera) {
  if (getEffect() && getEffect()->getD3DXEffect()) {
    setSkyParameters(*getEffect()->getD3DXEffect());
  }
  MeshObjekt::render(camera);
}

void SunObjekt::setSkyParameters(ID3DXEffect& effect) {
  effect.SetFloat("g_SunStrength", m_sunStrength);
  effect.SetInt("g_Type", m_skyType);
  effect.SetFloat("g_cloudrotation", m_cloudRotation);
  // Every sky element mirrors the shared sky, whatever its node said.
  useSkyTexture(BaseObjekt::getSkyTexture());
  if (m_skyType == kCloudLayer) {
    effect.SetTexture("g_Clouds", deviceTexture(m_cloudTexture.get()));
    effect.SetValue("g_clouddensityoffset", m_cloudDensityOffset, sizeof(m_cloudDensityOffset));
    effect.SetValue("g_CloudColor", m_cloudColor, sizeof(m_cloudColor));
  } else if (m_skyType == kBackground) {
    effect.SetTexture("g_Background", deviceTexture(BaseObjekt::getBackgroundTexture()));
  }
}

void SunObjekt::setSceneGraph(SceneGraph* graph) {
  // Giving the cloud entry back may drop every reference but this one.
  const Retained<SunObjekt> self(this);
  SceneGraph* previous = getSceneGraph();
  if (previous && previous != graph) {
    leaveClouds(previous->getSunLightSystem());
  }
  MeshObjekt::setSceneGraph(graph);
  if (graph && graph != previous && m_skyType == kCloudLayer) {
    followClouds(graph->getSunLightSystem());
  }
}

void SunObjekt::followClouds(SunLightSystem& sunLight) {
  const std::vector<SunLightSystem::CloudParam>& clouds = sunLight.getCloudParams();
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    if (!clouds[i].target) {
      sunLight.setCloudTarget(i, this);
      // The values of the current time at once, not at the next change.
      sunLight.update();
      return;
    }
  }
  logLine(globalLog(), LogLevel::Notable, LogType::Warning,
          {L"SunObjekt ", getName(),
           L": the sun light has no free cloud entry; the clouds keep their own "
           L"colour, density and speed"});
}

void SunObjekt::leaveClouds(SunLightSystem& sunLight) {
  const std::vector<SunLightSystem::CloudParam>& clouds = sunLight.getCloudParams();
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    if (clouds[i].target.get() == this) {
      sunLight.setCloudTarget(i, nullptr);
    }
  }
}

}  // namespace Zelvo
